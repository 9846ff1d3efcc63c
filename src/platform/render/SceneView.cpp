/*
 * Builds the matrices that take world points to GL clip space, for a camera and for the sun's
 * shadow map. ViewProjection puts a perspective projection on top of ViewMatrix, while
 * ShadowViewProjection fits an orthographic box round a sphere that holds the near part of the
 * view. Nothing is kept between calls.
 */
#include "platform/render/SceneView.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng
{

namespace
{
constexpr float kShadowDistance = 80.0f; // metres of the view the shadow map covers
} // namespace

Mat4 SceneView::ViewMatrix(const CameraDesc& camera)
{
    const Mat4 world =
        glm::translate(Mat4(1.0f), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 SceneView::ViewProjection(const CameraDesc& camera, float aspect)
{
    const float nearClip = std::max(camera.nearClip, 1e-4f);
    // Far must stay beyond near, or the projection would divide by zero.
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const Mat4 projection =
        glm::perspectiveRH_NO(glm::radians(camera.fieldOfView), std::max(aspect, 1e-4f), nearClip, farClip);
    return projection * ViewMatrix(camera);
}

Mat4 SceneView::ShadowViewProjection(const CameraDesc& cam, const DirectionalLightDesc& sun, float aspect)
{
    const float distance = std::min(cam.farClip, kShadowDistance);
    const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
    const Vec3 centre = cam.position + forward * (distance * 0.5f);
    const float halfHeight = std::tan(glm::radians(cam.fieldOfView) * 0.5f) * distance;
    // Distance from the centre to a far corner: half the depth forward, halfHeight up, halfHeight
    // * aspect sideways.
    const float radius =
        std::sqrt(distance * distance * 0.25f + halfHeight * halfHeight * (1.0f + aspect * aspect));
    Vec3 toSun = -sun.direction;
    toSun = glm::length(toSun) > 1e-6f ? glm::normalize(toSun) : Vec3(0, 1, 0);
    // lookAt needs an up that is not parallel to the view, so a near-vertical sun uses Z.
    const Vec3 up = std::fabs(toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Seen from three radii away, the sphere spans depths 2r to 4r, inside the box's 0.1 to 6r.
    const Mat4 view = glm::lookAtRH(centre + toSun * (radius * 3.0f), centre, up);
    const Mat4 projection = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    return projection * view;
}

} // namespace eng
