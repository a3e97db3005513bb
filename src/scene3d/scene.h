#pragma once
// The scene records of the 3D engine and the operations that create, walk and
// free them.
//
// Units: scene units are 3DS units times VERTEX_SCALE; texture coordinates are
// 3DS mapping times MAPPING_SCALE (65536 spans one 256-texel texture); angles
// are turn units (1024 to a turn). View space looks along -z with +y up.
// Operations return 0 for success and 1 for failure, or a null pointer.

#include <cstdint>

#include "scene3d/vector_math.h"

struct Texture;

constexpr float VERTEX_SCALE = 256.0f;
constexpr float MAPPING_SCALE = 65536.0f;
constexpr float NORMAL_LENGTH = 30976.0f;
constexpr int MAX_OBJECT_FACES = 65536;
constexpr int NORMAL_FACE_LIMIT = 15;  // faces averaged into one vertex normal
constexpr float NOT_DRAWN = 2147483648.0f;  // depthKey of an object culled this frame

// Track flags.
constexpr int TRACK_REPEAT = 2;  // time taken modulo the last key's frame
constexpr int TRACK_LOOP = 3;    // repeat, and neighbouring keys wrap around the ends

struct PositionKey {
    int32_t frame;
    float x, y, z;  // scene units
    float tension, continuity, bias;
};

struct RollKey {
    int32_t frame;
    float roll;  // turn units
    float tension, continuity, bias;
};

struct RotationKey {
    int32_t frame;
    float ax, ay, az;  // turn units: the key's angle times its axis, negated
    float tension, continuity, bias;
    Matrix4 cumulative;  // identity for key 0, else rotation(k) * cumulative(k - 1)
};

struct SharedGeometry {
    int32_t geometryUsers;  // other users of faces, vertices and mapping
    int32_t normalUsers;    // other users of the normals
    int32_t sceneNodes;     // scene nodes holding the object
};

struct SceneObject {
    int32_t vertexCount;  // 0 for a dummy object
    int32_t faceCount;
    uint32_t renderFlags;  // MODE_* bits of the material
    int32_t* faces;        // 4 corner indices per face; the 4th is -1 for a triangle
    float* vertices;       // 3 per vertex, scene units, the file's world frame
    float* mapping;        // 2 per vertex, or none
    float* normals;        // 3 per vertex, or none
    Vec3 animatedPosition;
    Matrix4 animationMatrix;
    Matrix4 finalMatrix;  // object to view space, this frame
    Matrix4 localMatrix;  // rows 0-2 the axes, column 3 the negated origin
    char name[10];
    char materialName[16];
    Texture* texture;
    Texture* backTexture;
    Texture* environmentTexture;
    Texture* bumpTexture;
    uint32_t colour;  // 0x00RRGGBB
    SharedGeometry* shared;
    float radius;    // bounding radius around the origin
    float depthKey;  // view depth of the origin, or NOT_DRAWN
    float* viewVertices;    // 3 per vertex, this frame
    float* screenVertices;  // 2 per vertex, 1/256 pixel, this frame
    float* viewNormals;     // 3 per vertex when normals exist, this frame
    Vec3 pivot;
    Vec3 lightVector;  // light direction in the object's frame, this frame
};

struct SceneNode {
    SceneObject* object;
    SceneNode* next;
    SceneNode* parent;
    int32_t parentIndex;  // as read from the file; -1 for a root
    int32_t rotationCount;
    int32_t positionCount;
    int32_t rotationFlags;
    int32_t positionFlags;
    RotationKey* rotationKeys;
    PositionKey* positionKeys;
};

struct SceneObjectList {
    SceneNode* first;
    int32_t count;
};

struct SceneAnimation {
    int32_t startFrame, endFrame;
    int32_t positionCount, rollCount, targetCount;
    int32_t positionFlags, rollFlags, targetFlags;
    RollKey* rollKeys;
    PositionKey* positionKeys;
    PositionKey* targetKeys;
};

struct Scene {
    SceneObjectList* objects;  // shared by copies of the scene
    SceneNode* cursor;         // position of nextObject; none = before the first node
    Vec3 cameraPosition;
    Vec3 cameraTarget;
    float cameraRoll;
    Matrix4 cameraMatrix;
    int32_t width, height;
    int32_t bitsPerPixel;
    int32_t perspective;
    uint32_t* targetPixels;
    float* depthBuffer;
    char cameraName[10];
    SceneAnimation animation;
};

// Number of scenes initialised and not destroyed.
extern int32_t liveSceneCount;

int initScene(Scene* scene);
int copyScene(Scene* destination, const Scene* source);
int setViewport(Scene* scene, int width, int height, int bits);
int setDepthBuffer(Scene* scene, int on);
void resetObjectCursor(Scene* scene);
SceneObject* nextObject(Scene* scene);
SceneObject* newObject(int vertexCount, int faceCount, int hasMapping);
int addNode(Scene* scene, SceneObject* object, int parentIndex);
void prepareObject(SceneObject* object);
int computeNormals(SceneObject* object);
void freeObject(SceneObject* object);
// Frees every node and object, the camera's key arrays and the depth buffer.
void destroyScene(Scene* scene);

// The object's origin: the negated column 3 of its local matrix.
Vec3 objectOrigin(const SceneObject& object);
