#pragma once
// Drawing a scene: camera and object matrices, culling of whole objects,
// transform, projection, face collection, lighting, depth sort, near-plane
// clipping and the hand-over of each polygon to the rasteriser.

#include <cstdint>

#include "scene3d/scene.h"

constexpr int MAX_POLYGONS = 65536;
constexpr float ENV_CENTRE = 32768.0f;

struct LightSettings {
    float ambient;
    float maxIntensity;
    float diffuse;
};

extern LightSettings lightSettings;
extern const Vec3 lightPosition;

// The faces collected this frame: parallel arrays of MAX_POLYGONS entries.
// faceRef is 4 x the face index, or its bitwise complement for a back face.
struct PolygonList {
    int32_t depthKey[MAX_POLYGONS];
    int32_t faceRef[MAX_POLYGONS];
    SceneObject* object[MAX_POLYGONS];
};

extern PolygonList polygonList;
extern int32_t polygonCount;

void renderScene(Scene* scene);

// Camera matrix, object matrices, culling and the rasteriser's view set-up.
int prepareFrame(Scene* scene);
void buildCameraMatrix(Scene* scene);
void composeObjectMatrix(Scene* scene, SceneNode* node);

void transformObject(SceneObject* object);

// Appends the object's visible faces to the polygon list; returns polygonCount.
int collectFaces(SceneObject* object);
int isFrontFacing(const SceneObject* object, int faceSlot);

void computeLightVector(SceneObject* object);
float shadeIntensity(const SceneObject* object, int slot);
// Ambient and diffuse levels 0 to 255; a negative level changes nothing.
void setLighting(int ambient, int diffuse);

// Draws the collected polygons in sorted order (sortedPolygons).
void drawCollectedPolygons();

// The (key, index) pairs of the last sort, ascending; none before the first.
extern const uint32_t* sortedPolygons;
