#pragma once
// The show's two 3D scenes and their materials.

#include "scene_model.h"

// Every material of both scenes, in the order of the material text.
std::vector<Material> showMaterials();

// Six spheres: Sphere01 swings along a closed path and turns, carrying five others.
SceneDescription buildSphereScene();

// A sand castle on a beach, with a bucket, a shovel and a flag; the camera flies
// around it and through its gate.
SceneDescription buildCastleScene();

// Turns a scene built with +z as the sky half a turn about the x axis, so that the
// renderer's fixed light (which shines from below the xy plane) falls from the
// sky, and banks its camera by half a turn so the picture stays upright.
void turnUpsideDown(SceneDescription& scene);
