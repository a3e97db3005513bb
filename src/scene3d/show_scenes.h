#pragma once
// The show's two 3D scenes: six spheres over the panorama, and a sand castle
// on the beach through which the camera flies. Each is read once from its
// embedded 3DS data at start-up and drawn into the frame on top of what it
// already holds (only its own depth buffer is cleared).

#include <cstdint>

struct Scene;

// Builds a scene drawing into target (320 x 240 32-bit pixels). 0 on success;
// 1 after printing the failure message on the standard output, and the
// program then ends with status 0.
int setupFirst3DScene(uint32_t* target);
int setupSecond3DScene(uint32_t* target);

// Animate and draw at time t (ticks): the first scene runs through its frame
// segment once every 1000 ticks, the second once every 3000 ticks.
void drawFirst3DScene(int32_t t);
void drawSecond3DScene(int32_t t);

// The drawn records, for tests and tools.
Scene* firstShowScene();
Scene* secondShowScene();
