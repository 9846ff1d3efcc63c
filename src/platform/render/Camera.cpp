/*
 * Keeps a camera's lens and viewport settings within usable ranges and converts points between
 * world, viewport and screen space. World conversions pass the projection and the transform's
 * position and rotation to the free functions in CameraMath; screen conversions add or remove the
 * viewport rect around them. Screen size is read on each call, so results follow a resize.
 * Enabling registers the camera with the RenderSystem, which is also where main() looks it up.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>

namespace eng
{

void Camera::SetFieldOfView(float degrees)
{
    mFieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

// The near plane wins over the far one: with far at 3, setting near to 5 moves far to 5.01.
// SetFarClipPlane instead gives way to the near plane, so when both change, the order of the calls
// can alter the result.
void Camera::SetNearClipPlane(float metres)
{
    mNearClipPlane = std::max(metres, 0.01f);
    if (mFarClipPlane <= mNearClipPlane) mFarClipPlane = mNearClipPlane + 0.01f;
}

void Camera::SetFarClipPlane(float metres)
{
    mFarClipPlane = std::max(metres, mNearClipPlane + 0.01f);
}

// Position is clamped first because it limits the size: x 0.75 with width 0.5 keeps x and cuts
// width to 0.25. With x and y at most 1, the upper bounds below cannot fall under zero, which
// std::clamp requires.
void Camera::SetRect(const Rect& rect)
{
    Rect r = rect;
    r.x = std::clamp(r.x, 0.0f, 1.0f);
    r.y = std::clamp(r.y, 0.0f, 1.0f);
    r.width = std::clamp(r.width, 0.0f, 1.0f - r.x);
    r.height = std::clamp(r.height, 0.0f, 1.0f - r.y);
    mRect = r;
}

// Tolerates a missing runtime or render system by returning null, so it can be called before
// either exists.
Camera* Camera::main()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return nullptr;
    RenderSystem* system = runtime->FindService<RenderSystem>();
    return system == nullptr ? nullptr : system->MainCamera();
}

// At least one pixel, even for an empty rect or screen, so aspect() and ScreenToViewport never
// divide by zero.
float Camera::pixelWidth() const
{
    return std::max(1.0f, float(Screen::width()) * mRect.width);
}

float Camera::pixelHeight() const
{
    return std::max(1.0f, float(Screen::height()) * mRect.height);
}

float Camera::aspect() const
{
    return pixelWidth() / pixelHeight();
}

CameraProjection Camera::Projection() const
{
    return CameraProjection{mFieldOfView, aspect(), mNearClipPlane, mFarClipPlane};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const
{
    // The eng:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function. The transform's scale is not passed on.
    return eng::WorldToViewportPoint(Projection(), transform()->position(), transform()->rotation(), world);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const
{
    return eng::ViewportToWorldPoint(Projection(), transform()->position(), transform()->rotation(),
                                     viewport);
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const
{
    return eng::ViewportPointToRay(Projection(), transform()->position(), transform()->rotation(), viewport);
}

// Scales into the rect, then by the whole screen. On a 1920 wide screen with rect x 0.5 and width
// 0.5, viewport x 0.5 gives (0.5 + 0.25) * 1920 = 1440.
Vec3 Camera::ViewportToScreen(const Vec3& viewport) const
{
    const float w = float(Screen::width());
    const float h = float(Screen::height());
    return Vec3{(mRect.x + viewport.x * mRect.width) * w, (mRect.y + viewport.y * mRect.height) * h,
                viewport.z};
}

// Undoes ViewportToScreen: in the same setup, (1440 - 960) / 960 = 0.5. For a rect narrower than
// one pixel the divisor is held at 1, so the two are then no longer exact inverses. Depth passes
// through unchanged.
Vec3 Camera::ScreenToViewport(const Vec3& screen) const
{
    const float w = float(Screen::width());
    const float h = float(Screen::height());
    return Vec3{(screen.x - mRect.x * w) / pixelWidth(), (screen.y - mRect.y * h) / pixelHeight(), screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const
{
    return ViewportToScreen(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewport(screen));
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const
{
    return ViewportPointToRay(ScreenToViewport(screen));
}

// The system is remembered so that OnDisable removes the camera from the same one it was added to,
// without asking the runtime again.
void Camera::OnEnable()
{
    mSystem = &Runtime::Current().Service<RenderSystem>();
    mSystem->AddCamera(this);
}

// Clearing the pointer makes a second call do nothing, which OnDestroy relies on when the camera
// was already disabled.
void Camera::OnDisable()
{
    if (mSystem != nullptr) mSystem->RemoveCamera(this);
    mSystem = nullptr;
}

void Camera::OnDestroy()
{
    OnDisable();
}

// Writes go through the setters, so a bound value is limited like any other and may read back
// different: fieldOfView 200 reads as 179. The static "main" yields the path of the camera's game
// object, or a JSON null when there is no main camera.
void Camera::Bind(Binder<Camera>& b)
{
    b.Property<float>(
         "fieldOfView", [](const Camera& c) { return c.fieldOfView(); },
         [](Camera& c, const float& v) { c.SetFieldOfView(v); })
        .Property<float>(
            "nearClipPlane", [](const Camera& c) { return c.nearClipPlane(); },
            [](Camera& c, const float& v) { c.SetNearClipPlane(v); })
        .Property<float>(
            "farClipPlane", [](const Camera& c) { return c.farClipPlane(); },
            [](Camera& c, const float& v) { c.SetFarClipPlane(v); })
        .Property<Color>(
            "backgroundColor", [](const Camera& c) { return c.backgroundColor(); },
            [](Camera& c, const Color& v) { c.SetBackgroundColor(v); })
        .Property<Rect>(
            "rect", [](const Camera& c) { return c.rect(); }, [](Camera& c, const Rect& v) { c.SetRect(v); })
        .Property<float>(
            "depth", [](const Camera& c) { return c.depth(); },
            [](Camera& c, const float& v) { c.SetDepth(v); })
        .Property<std::string>(
            "targetTexture", [](const Camera& c) { return c.targetTexture(); },
            [](Camera& c, const std::string& v) { c.SetTargetTexture(v); })
        .Static("main",
                []
                {
                    Camera* c = Camera::main();
                    return c == nullptr ? Json(nullptr) : Json(PathOf(c->gameObject()));
                });
}

REGISTER_CLASS(Camera, eng::Behaviour);

} // namespace eng
