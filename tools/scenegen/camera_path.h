#pragma once
// The castle scene's camera flight, in heights as the show flies it.

#include <vector>

#include "scene_model.h"

struct CameraFlight {
    std::vector<PositionKey> position;  // 21 keys, frames 0..300, the last equal to the first
    std::vector<PositionKey> target;    // 19 keys, the last equal to the first
    std::vector<RollKey> roll;          // 7 keys
};

CameraFlight castleFlight();

// A closed Catmull-Rom curve through keys whose last key repeats the first, at frame t.
Vec3f evaluateLoop(const std::vector<PositionKey>& keys, float t);
