/*
 * Projects view-space vertices by dividing by depth, in 1/256 pixel. It also holds the viewport
 * globals that the near-plane clipper reads.
 */
#include "scene3d/projection.h"

int32_t projectionWidth = 320;
int32_t projectionHeight = 200;
int32_t perspectiveFactor = 256;

void projectVertices(int n, const float* view, float* screen, int width, int height, float perspective)
{
    const float cx = float(width * 128), cy = float(height * 128);
    const float fx = float(width * 192), fy = float(height) * perspective;
    for (int i = 0; i < n; ++i) {
        const float x = view[3 * i], y = view[3 * i + 1], depth = -view[3 * i + 2];
        if (!(depth >= -NEAR_Z)) {
            screen[2 * i] = cx;
            screen[2 * i + 1] = cy;
        } else {
            // Example: width 320 gives cx 40960 and fx 61440, so x = 1000 at depth 20000 lands at
            // 44032.
            screen[2 * i] = cx + x * fx / depth;
            screen[2 * i + 1] = cy - y * fy / depth;
        }
    }
}
