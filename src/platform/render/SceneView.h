#pragma once

#include "platform/math/Types.h"
#include "platform/render/RenderFrame.h"

namespace eng
{

// The matrices one camera of a frame draws with, shared by the backends and the culling so both
// see the same volume.
struct SceneView
{
    // Left-handed engine view (+Z forward) to GL's right-handed eye space (-Z forward): negating
    // Z here is the only place the handedness changes; the image on screen is the same.
    static Mat4 ViewMatrix(const CameraDesc& camera);
    static Mat4 ViewProjection(const CameraDesc& camera, float aspect);
    // The sun's orthographic box around the part of the camera's view where shadows matter
    // (the first 80 m): the shadow map's range. Casters outside it cast nothing.
    static Mat4 ShadowViewProjection(const CameraDesc& camera, const DirectionalLightDesc& sun, float aspect);
};

} // namespace eng
