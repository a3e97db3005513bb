#pragma once
// Keyframe animation: the camera follows tension/continuity/bias cubics (its
// roll straight lines), each animated node gets a matrix from its position
// track, its rotation track and its pivot. Parent/child composition happens
// when the frame is drawn.

#include "scene3d/scene.h"

// Evaluates the scene at percent (0 to 100) of its frame segment; 1 and no
// change for none, a percentage outside 0..100 or an empty segment.
int animateScene(Scene* scene, float percent);
void animateCamera(Scene* scene, float frame);
// 1 only for none; a node without more than one key in a track stays as it is.
int animateNode(SceneNode* node, float frame);
// count components of the cubic between p1 and p2 at the fraction s. Each key
// array holds count values followed by the key's tension, continuity and bias.
void evaluateTcb(const float* p0, const float* p1, const float* p2, const float* p3, float* out,
                 float s, int count);
