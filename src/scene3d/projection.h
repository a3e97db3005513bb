#pragma once
// Perspective projection of view-space vertices to the screen, in 1/256 pixel.
//
// The camera looks along -z; a point is in front of the near plane when
// z <= NEAR_Z. Centre (w/2, h/2), horizontal focal length 0.75 w, vertical
// focal length h * perspective / 256.

#include <cstdint>

constexpr float NEAR_Z = -10520.0f;

// The view set-up of the last scene drawn (the near-plane clipper reads them).
extern int32_t projectionWidth;
extern int32_t projectionHeight;
extern int32_t perspectiveFactor;

// screen[i] = the projection of view[i]; points closer than the near plane
// (or behind the eye) go to the screen centre.
void projectVertices(int n, const float* view, float* screen, int width, int height, float perspective);
