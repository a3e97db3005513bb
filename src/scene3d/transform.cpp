// Object vertices (and, for environment and bump mapping, normals) to view space.
#include "scene3d/render_scene.h"

void transformObject(SceneObject* object)
{
    transformPoints(object->vertexCount, object->finalMatrix, object->vertices, object->viewVertices);
    if ((object->renderFlags & 0x18) && object->viewNormals && object->normals) {
        Matrix4 rotation = object->finalMatrix;
        rotation.m[3] = rotation.m[7] = rotation.m[11] = 0.0f;
        transformPoints(object->vertexCount, rotation, object->normals, object->viewNormals);
    }
}
