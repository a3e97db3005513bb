// The camera of a scene: the n-th camera of the 3DS editor data.
#include "scene3d/scene_reader.h"

int loadCamera(const void* data, int n, Scene* scene)
{
    // n counts from 1 over camera-holding objects only: n 2 picks the second named object that has
    // a camera chunk.
    if (n <= 0 || !scene)
        return 1;
    ChunkStream s;
    if (!openChunkStream(s, data))
        return 1;
    const uint32_t main = expectChunk(s, CHUNK_MAIN);
    const uint32_t edit = main ? findChunk(s, CHUNK_EDITOR, main) : 0;
    if (edit == 0) {
        closeChunkStream(s);
        return 1;
    }
    // Named objects are scanned up to the end of the editor data.
    const uint32_t editEnd = s.position - CHUNK_HEADER_SIZE + edit;
    for (;;) {
        const uint32_t objectLength = findChunkBefore(s, CHUNK_NAMED_OBJECT, editEnd);
        if (objectLength == 0) {
            // Running out of named objects destroys the scene and returns 1.
            destroyScene(scene);
            closeChunkStream(s);
            return 1;
        }
        const uint32_t objectEnd = s.position - CHUNK_HEADER_SIZE + objectLength;
        // Each object's name overwrites cameraName until the matching camera is reached.
        readChunkString(s, scene->cameraName, OBJECT_NAME_LENGTH);
        const uint32_t cameraLength = findChunk(s, CHUNK_CAMERA, objectLength);
        if (cameraLength != 0 && --n == 0) {
            float values[7];
            // 28 bytes of body hold seven floats: position, target and roll.
            bool ok = cameraLength >= CHUNK_HEADER_SIZE + 28;
            for (float& value : values)
                ok = ok && readFloat(s, value);
            closeChunkStream(s);
            // On a short or unreadable camera the scene keeps its old values; only cameraName has
            // changed.
            if (!ok)
                return 1;
            scene->cameraPosition = {values[0] * VERTEX_SCALE, values[1] * VERTEX_SCALE, values[2] * VERTEX_SCALE};
            scene->cameraTarget = {values[3] * VERTEX_SCALE, values[4] * VERTEX_SCALE, values[5] * VERTEX_SCALE};
            scene->cameraRoll = values[6] * DEGREES_TO_TURN;
            return 0;
        }
        // Jumping to the object's end skips whatever the camera search left unread.
        if (!seekStream(s, objectEnd)) {
            destroyScene(scene);
            closeChunkStream(s);
            return 1;
        }
    }
}
