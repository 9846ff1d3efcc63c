#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/CameraMath.h"
#include "platform/math/Types.h"

#include <string>

namespace eng
{

class RenderSystem;

// A perspective camera. The render system draws through the main camera; its projection works
// headless, on the runtime's screen size and the camera's viewport rect.
class Camera final : public Behaviour
{
public:
    float fieldOfView() const { return mFieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees);                // kept within 1..179
    float nearClipPlane() const { return mNearClipPlane; }
    void SetNearClipPlane(float metres); // at least 0.01
    float farClipPlane() const { return mFarClipPlane; }
    void SetFarClipPlane(float metres); // kept beyond the near plane
    const Color& backgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const Color& color) { mBackgroundColor = color; }
    const Rect& rect() const { return mRect; } // viewport, 0..1 from the bottom-left
    void SetRect(const Rect& rect);            // clamped to the unit square
    float depth() const { return mDepth; }
    void SetDepth(float depth) { mDepth = depth; }
    // Name of a render texture (RenderSystem::RegisterRenderTexture) this camera draws into
    // instead of the screen; empty draws on screen.
    const std::string& targetTexture() const { return mTargetTexture; }
    void SetTargetTexture(std::string name) { mTargetTexture = std::move(name); }

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none is.
    static Camera* main();

    // Pixel size of the view on the current screen and its width / height.
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;
    CameraProjection Projection() const;

    // Viewport x, y in 0..1 of this camera's rect, z = depth along the camera's forward axis.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;
    // Screen pixels from the bottom-left of the whole screen, z = depth as above.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<Camera>& b);

private:
    Vec3 ScreenToViewport(const Vec3& screen) const;
    Vec3 ViewportToScreen(const Vec3& viewport) const;

    float mFieldOfView = 60.0f;
    float mNearClipPlane = 0.3f;
    float mFarClipPlane = 1000.0f;
    Color mBackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect mRect{0.0f, 0.0f, 1.0f, 1.0f};
    float mDepth = -1.0f;
    std::string mTargetTexture;
    RenderSystem* mSystem = nullptr;
};

} // namespace eng
