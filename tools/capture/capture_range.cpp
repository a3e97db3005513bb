/*
 * Parses the text of a capture's start and end points and turns a pair of them into a range of
 * frames. parseRangePoint reads either "@" with order x 100 + row, or a clock time split at
 * colons, using parseSeconds and parseWhole to check digits and limits. resolveRange maps each
 * point to the first frame at or after it, using the frame rate or the per-frame MusicPositions,
 * and describePoint names points in its messages.
 */
#include "capture_range.h"

#include <cctype>
#include <cstdio>

namespace {

// Digits [.digits] into microseconds (fraction beyond a microsecond rounded down).
bool parseSeconds(const std::string& text, int64_t& micros)
{
    size_t i = 0;
    int64_t whole = 0;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i++] - '0');
        digits = true;
        // The cap keeps whole x 1000000 far inside int64_t.
        if (whole > 100000000)
            return false;
    }
    int64_t fraction = 0, scale = 1000000;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // After six fraction digits scale reaches 0, so later digits add nothing: "1.2345678"
            // gives 1234567 microseconds.
            scale /= 10;
            fraction += (text[i++] - '0') * scale;
            digits = true;
        }
    }
    // Rejects text with no digit at all, such as "" or ".", and anything left over, such as "12x".
    if (!digits || i != text.size())
        return false;
    micros = whole * 1000000 + fraction;
    return true;
}

bool parseWhole(const std::string& text, int64_t& value, int64_t limit)
{
    // Nine digits at most, so the value stays below 10^9 before it is compared with the limit.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= limit;
}

}  // namespace

bool parseRangePoint(const std::string& text, RangePoint& point, std::string& error)
{
    point = RangePoint();
    if (text.empty()) {
        error = "an empty time or position";
        return false;
    }
    if (text[0] == '@') {
        int64_t value;
        // The limit 12799 allows orders up to 127; the row part is checked on its own just below.
        if (!parseWhole(text.substr(1), value, 127 * 100 + 99)) {
            error = "'" + text + "' is not a MusicPosition: write @ and order x 100 + row, such as @317";
            return false;
        }
        // @317 is order 3, row 17; @370 fails here because row 70 is past 63.
        if (value % 100 > 63) {
            error = "'" + text + "' names row " + std::to_string(value % 100) + ", but a pattern has rows 0 to 63";
            return false;
        }
        point.kind = RangePoint::Kind::Position;
        point.position = uint32_t(value);
        return true;
    }
    std::string body = text;
    if (body.back() == 's')
        body.pop_back();
    // [[h:]m:]s with the last part possibly fractional.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t colon = body.find(':', start);
        // An empty piece, as in "1::2", is kept and then rejected by parseWhole.
        parts.push_back(body.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    int64_t micros = 0;
    bool ok = parts.size() <= 3 && parseSeconds(parts.back(), micros);
    // With minutes before it, the seconds part must stay below 60.
    if (ok && parts.size() > 1 && micros >= 60 * int64_t(1000000))
        ok = false;  // 1:75 is no time
    int64_t unit = 60;
    // Walks the earlier parts right to left, as minutes, then hours. The first part may go up to
    // 100000, and later ones 0 to 59. "1:02.5" gives 2500000 + 1 x 60 x 1000000 = 62500000.
    for (size_t i = parts.size() - 1; ok && i-- > 0;) {
        int64_t value;
        ok = parseWhole(parts[i], value, i == 0 ? 100000 : 59);
        micros += value * unit * 1000000;
        unit *= 60;
    }
    // A trailing "s" is allowed only on plain seconds: "12.5s" passes and "1:02s" fails.
    if (!ok || (text.back() == 's' && parts.size() > 1)) {
        error = "'" + text + "' is neither a time (12.5, 12.5s, 1:02.5) nor a MusicPosition (@317)";
        return false;
    }
    point.kind = RangePoint::Kind::Time;
    point.micros = micros;
    return true;
}

std::string describePoint(const RangePoint& point)
{
    char text[48];
    switch (point.kind) {
    case RangePoint::Kind::Open: return "the show's edge";
    case RangePoint::Kind::Position: std::snprintf(text, sizeof text, "@%u", point.position); break;
    case RangePoint::Kind::Time: std::snprintf(text, sizeof text, "%.3f s", double(point.micros) / 1e6); break;
    }
    return text;
}

bool resolveRange(const RangePoint& from, const RangePoint& to, int framesPerSecond,
                  const std::vector<uint32_t>& framePositions, FrameRange& range, std::string& error)
{
    const long showFrames = long(framePositions.size());
    // The first frame at or after a point; showFrames when the show ends first.
    auto frameAt = [&](const RangePoint& p, long open) -> long {
        switch (p.kind) {
        case RangePoint::Kind::Open: return open;
        case RangePoint::Kind::Time: {
            // k / R >= t  <=>  k >= t x R, rounded up, in whole microseconds.
            const int64_t scaled = p.micros * framesPerSecond;
            // 12.5 s at 60 fps gives 750000000, which is frame 750. One microsecond gives 60,
            // which rounds up to frame 1.
            const long k = long((scaled + 999999) / 1000000);
            return k < showFrames ? k : showFrames;
        }
        case RangePoint::Kind::Position:
            // Frames are in show order, so the first match is the earliest frame whose position
            // has reached the point.
            for (long k = 0; k < showFrames; ++k)
                if (framePositions[size_t(k)] >= p.position)
                    return k;
            return showFrames;
        }
        return open;
    };
    // An open start means frame 0, and an open end means one past the show's last frame.
    range.first = frameAt(from, 0);
    range.end = frameAt(to, showFrames);
    char showLength[32];
    std::snprintf(showLength, sizeof showLength, "%.3f s", double(showFrames) / framesPerSecond);
    if (range.first >= showFrames) {
        error = "the range starts at " + describePoint(from) + ", after the show's end (" + showLength + ")";
        return false;
    }
    if (range.end <= range.first) {
        error = "the range from " + describePoint(from) + " to " + describePoint(to) + " holds no frame";
        return false;
    }
    return true;
}
