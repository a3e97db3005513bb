#pragma once
// The part of the show a capture takes: from a point to a point, each a time
// into the show or a MusicPosition. Frame k of a capture at R frames per
// second is the show's frame at time k / R (time 0: the first row of the music).
//
//   12.5  or  12.5s    seconds
//   1:02.5             minutes and seconds (1:02:03.5 with hours)
//   @317               MusicPosition 317: order 3, row 17

#include <cstdint>
#include <string>
#include <vector>

struct RangePoint {
    enum class Kind { Open, Time, Position } kind = Kind::Open;  // Open: the show's start or end
    int64_t micros = 0;    // a time, in microseconds
    uint32_t position = 0; // a MusicPosition, order x 100 + row
};

bool parseRangePoint(const std::string& text, RangePoint& point, std::string& error);

// Frames first .. end - 1 of the show.
struct FrameRange {
    long first = 0;
    long end = 0;
    long count() const { return end - first; }
};

// The frames from `from` up to (not including) `to`: a time takes the frames at
// or after it, a position the frames whose MusicPosition is at or past it.
// framePositions holds the MusicPosition of every frame of the whole show at
// framesPerSecond. False with a message when the range holds no frame.
bool resolveRange(const RangePoint& from, const RangePoint& to, int framesPerSecond,
                  const std::vector<uint32_t>& framePositions, FrameRange& range, std::string& error);

// "@317" / "12.500 s": how a point is named in messages.
std::string describePoint(const RangePoint& point);
