#pragma once
// Filling a scene from 3DS data (or from the engine's own mesh list): the
// objects in keyframer order, the camera and the keyframer tracks.
//
// Each entry point reads data through the current asset source (the scene
// set-ups select the memory source around the call, so data is the address of
// an embedded asset). Results: 0 for success, 1 for failure.

#include <cstdint>

#include "scene3d/chunk_reader.h"
#include "scene3d/scene.h"

// 3DS chunk ids the reader uses.
constexpr uint16_t CHUNK_MAIN = 0x4D4D;
constexpr uint16_t CHUNK_EDITOR = 0x3D3D;
constexpr uint16_t CHUNK_NAMED_OBJECT = 0x4000;
constexpr uint16_t CHUNK_TRIANGLE_MESH = 0x4100;
constexpr uint16_t CHUNK_VERTEX_LIST = 0x4110;
constexpr uint16_t CHUNK_FACE_LIST = 0x4120;
constexpr uint16_t CHUNK_FACE_MATERIAL = 0x4130;
constexpr uint16_t CHUNK_MAPPING = 0x4140;
constexpr uint16_t CHUNK_LOCAL_FRAME = 0x4160;
constexpr uint16_t CHUNK_CAMERA = 0x4700;
constexpr uint16_t CHUNK_KEYFRAMER = 0xB000;
constexpr uint16_t CHUNK_KEYFRAMER_HEADER = 0xB00A;
constexpr uint16_t CHUNK_FRAME_SEGMENT = 0xB008;
constexpr uint16_t CHUNK_OBJECT_NODE = 0xB002;
constexpr uint16_t CHUNK_CAMERA_NODE = 0xB003;
constexpr uint16_t CHUNK_TARGET_NODE = 0xB004;
constexpr uint16_t CHUNK_NODE_HEADER = 0xB010;
constexpr uint16_t CHUNK_INSTANCE_NAME = 0xB011;
constexpr uint16_t CHUNK_PIVOT = 0xB013;
constexpr uint16_t CHUNK_POSITION_TRACK = 0xB020;
constexpr uint16_t CHUNK_ROTATION_TRACK = 0xB021;
constexpr uint16_t CHUNK_ROLL_TRACK = 0xB024;

constexpr int OBJECT_NAME_LENGTH = 10;
constexpr int MATERIAL_NAME_LENGTH = 16;
constexpr float DEGREES_TO_TURN = 2.8444445f;  // 256 / 90
extern const char DUMMY_NODE_NAME[];           // "$$$DUMMY", 8 characters compared

// Track kinds of readTrack.
enum TrackKind {
    TRACK_CAMERA_POSITION = 0,
    TRACK_CAMERA_ROLL = 1,
    TRACK_CAMERA_TARGET = 2,
    TRACK_OBJECT_POSITION = 3,
    TRACK_OBJECT_ROTATION = 4,
};

int loadSceneObjects(const void* data, Scene* scene);
int read3dsObjects(const void* data, Scene* scene);
int readMeshList(const void* data, Scene* scene);
// The n-th camera (n >= 1) of the editor data; fewer cameras destroy the scene.
int loadCamera(const void* data, int n, Scene* scene);
int loadSceneAnimation(const void* data, Scene* scene);
int readCameraTracks(const void* data, const char* name, SceneAnimation* animation);
int readObjectTracks(const void* data, const char* name, SceneNode* node);
// From the position after the keyframer header: the keys of the kind's track
// of the node named name (10 characters compared), scanning node chunks up to
// keyframerEnd. Returns a heap array of PositionKey, RollKey or RotationKey
// (at least one record long even for a track without keys), or none. The
// position is restored.
void* readTrack(ChunkStream& stream, const char* name, int32_t* flagsOut, int32_t* countOut, int kind,
                uint32_t keyframerEnd);
