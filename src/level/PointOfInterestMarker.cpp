/*
 * Places a HUD mark for the end point each frame, from the main camera's view of it. LateUpdate
 * finds the player and target, turns the target into a viewport point and a signed angle, lets
 * Place choose a position and sprite type, and then applies both to the image. Fades run as a
 * routine that writes only _alpha, which the next LateUpdate copies to the widgets. Hiding near
 * the goal uses the canvas group's alpha instead, so it doesn't disturb a fade.
 */
#include "level/PointOfInterestMarker.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/VectorMath.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace game
{

using namespace eng;

Ref<PointOfInterestMarker> PointOfInterestMarker::instance;

namespace
{
// Degrees of counter-clockwise turn for an arrow drawn pointing right. OffscreenRight and OnScreen
// both take the default of no turn.
float RotationOf(SpriteTypes type)
{
    switch (type)
    {
    case SpriteTypes::OffscreenLeft:
        return 180.0f;
    case SpriteTypes::OffscreenUp:
        return 90.0f;
    case SpriteTypes::OffscreenDown:
        return 270.0f;
    default:
        return 0.0f;
    }
}

// The engine's smooth step between `from` and `to`.
float SmoothStep(float from, float to, float t)
{
    // Outside 0 to 1 the cubic would overshoot the ends. Inside, t = 0.25 gives a weight of 0.156
    // and t = 0.5 gives exactly 0.5.
    t = Mathf::Clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (3.0f * t * t - 2.0f * t * t * t);
}
} // namespace

// Resets _alpha to 1, so an activation without a fade shows the mark fully opaque.
void PointOfInterestMarker::OnEnable()
{
    instance = this;
    _canvas = transform()->root()->gameObject()->GetComponent<ui::RectTransform>();
    _image = GetComponent<ui::Image>();
    _distanceBuilder.clear();
    _distanceBuilder.reserve(kMaxDistanceChars);
    _alpha = 1.0f;
    SetAlpha(1.0f);
}

void PointOfInterestMarker::Start()
{
    if (GameObject* end = GameObject::FindWithTag("EndPoint")) TargetMarker = end->transform();
}

// Keeps the transform once found. While there is none, the tag search is repeated on every
// LateUpdate, so a player spawned late is still picked up.
bool PointOfInterestMarker::FindPlayer()
{
    if (PlayerPosition) return true;
    if (GameObject* player = GameObject::FindWithTag("Player")) PlayerPosition = player->transform();
    return static_cast<bool>(PlayerPosition);
}

void PointOfInterestMarker::LateUpdate()
{
    if (!FindPlayer())
    {
        SetAlpha(0.0f);
        return;
    }
    if (!TargetMarker)
    {
        // The flag limits this warning to one per marker, since the branch runs every frame while
        // the target is missing.
        if (!mNoTargetLogged)
            Log::Warning("PointOfInterestMarker: no object tagged EndPoint; the marker hides");
        mNoTargetLogged = true;
        SetGroupAlpha(0.0f);
        return;
    }
    Camera* camera = Camera::main();
    if (camera == nullptr || !_image || !_canvas) return;
    const Vec3 end = TargetMarker->position();
    const Vec3 viewport = camera->WorldToViewportPoint(end);
    Transform* eye = camera->transform();
    // Both directions are flattened to the ground plane, so the angle measures only left and
    // right; camera pitch and height differences don't count.
    const Vec3 forward = Vector3::Normalize(Vector3::Flat(eye->forward()));
    const Vec3 toEnd = Vector3::Normalize(Vector3::Flat(end - eye->position()));
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float cosine = Mathf::Clamp(glm::dot(forward, toEnd), -1.0f, 1.0f);
    float angle = std::acos(cosine) * 180.0f / 3.14159265f;
    // acos gives only the size of the angle. The cross product's y is positive for a target to the
    // right: forward (0,0,1) with target (1,0,0) gives +1. A target to the left thus gets a
    // negative angle.
    if (glm::cross(forward, toEnd).y < 0.0f) angle = -angle;

    const Placement placement = Place(viewport, angle, GetCameraHorizontalFOV(*camera));
    SetSprite(placement.type);
    // Viewport units run from 0 to 1 while the anchored position is an offset from the middle,
    // hence the 0.5. On a canvas 1920 wide, x = 0.95 becomes 864.
    const Rect canvas = _canvas->rect();
    if (auto* rect = _image->rectTransform())
        rect->SetAnchoredPosition(
            {(placement.x - 0.5f) * canvas.width, (placement.y - 0.5f) * canvas.height});
    SetAlpha(_alpha);

    const float distance = glm::length(PlayerPosition->position() - end);
    if (DistanceText)
    {
        // Reads the sprite set just above, so the distance shows only beside the on-screen icon
        // and never beside an arrow.
        const bool onScreen = _image->sprite() == OnScreenSprite;
        DistanceText->SetEnabled(onScreen);
        if (onScreen)
        {
            BuildDistanceStringNoAlloc(distance);
            // Setting the text only when it differs avoids needless label updates while the
            // distance reads the same.
            if (DistanceText->text() != _distanceBuilder) DistanceText->SetText(_distanceBuilder);
        }
    }
    // At exactly kHideWithin the mark is already hidden. The distance is measured from the player,
    // not from the camera.
    SetGroupAlpha(distance > kHideWithin ? 1.0f : 0.0f);
}

// Decides the edge or on-screen position. A target behind the camera goes to the left or right
// edge by the sign of its angle; one in front is clamped to BoundaryRect, and the side it overshot
// names the arrow. The horizontal tests come first, so a target past a corner gets a left or right
// arrow.
PointOfInterestMarker::Placement PointOfInterestMarker::Place(const Vec3& v, float angle, float h) const
{
    // Weight of the projected height: 1 within half the horizontal field of view, falling to 0 at
    // three quarters of it. With h = 90, 45 degrees gives 1, 56.25 gives 0.5 and 67.5 gives 0.
    const float s = 1.0f - Mathf::Clamp((std::fabs(angle) - h / 2.0f) / (h / 4.0f), 0.0f, 1.0f);
    // Draws the height toward mid-screen as the target leaves the view, because the projected y
    // becomes unusable near and behind the camera plane. With v.y = 0.9 and s = 0.5 the result is
    // 0.7.
    const float y = SmoothStep(0.5f, v.y, s);
    const float xMin = BoundaryRect.x;
    const float xMax = BoundaryRect.x + BoundaryRect.width;
    const float yMin = BoundaryRect.y;
    const float yMax = BoundaryRect.y + BoundaryRect.height;
    Placement p;
    p.y = Mathf::Clamp(y, yMin, yMax);
    // A negative depth means the point is behind the camera, where the projected x can't tell the
    // side, so the angle does.
    if (v.z < 0.0f)
    {
        p.type = angle > 0.0f ? SpriteTypes::OffscreenRight : SpriteTypes::OffscreenLeft;
        p.x = angle > 0.0f ? xMax : xMin;
        return p;
    }
    p.x = Mathf::Clamp(v.x, xMin, xMax);
    if (v.x < xMin)
        p.type = SpriteTypes::OffscreenLeft;
    else if (v.x > xMax)
        p.type = SpriteTypes::OffscreenRight;
    else if (y < yMin)
        p.type = SpriteTypes::OffscreenDown;
    else if (y > yMax)
        p.type = SpriteTypes::OffscreenUp;
    else
        p.type = SpriteTypes::OnScreen;
    return p;
}

void PointOfInterestMarker::SetSprite(SpriteTypes sprite)
{
    // Sprite, size and rotation change only when the type does, so calling this every frame costs
    // little.
    if (sprite == _prevSpriteType || !_image) return;
    _prevSpriteType = sprite;
    const std::string& name = sprite == SpriteTypes::OnScreen ? OnScreenSprite : ArrowSprite;
    _image->SetSprite(name);
    SizeToSprite(name);
    _image->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, RotationOf(sprite)));
}

void PointOfInterestMarker::SizeToSprite(const std::string& sprite)
{
    // If the sprite isn't found by name, the image keeps its previous size.
    const Sprite* found = Runtime::Current().Service<RenderSystem>().sprites().Find(sprite);
    auto* rect = _image->rectTransform();
    if (found != nullptr && rect != nullptr) rect->SetSizeDelta(found->size);
}

// Colours both image and label white with this alpha, replacing any tint they had. It doesn't
// store the value in _alpha, so LateUpdate overwrites a direct call on its next full pass.
void PointOfInterestMarker::SetAlpha(float alpha)
{
    const Color white{1.0f, 1.0f, 1.0f, alpha};
    if (_image) _image->SetColor(white);
    if (DistanceText) DistanceText->SetColor(white);
}

void PointOfInterestMarker::SetGroupAlpha(float alpha)
{
    if (auto* group = GetComponent<ui::CanvasGroup>()) group->SetAlpha(alpha);
}

// Writes the distance with one decimal into the reused buffer, cutting rather than rounding:
// 123.45 becomes "123.4m". NaN and infinities become the largest distance, and negatives become
// "0.0m".
void PointOfInterestMarker::BuildDistanceStringNoAlloc(float distance)
{
    // The label holds at most 10 characters: seven digits, the point, one decimal and "m".
    if (!std::isfinite(distance) || distance > kLargestDistance) distance = kLargestDistance;
    if (distance < 0.0f) distance = 0.0f;
    _distanceBuilder.clear();
    auto whole = static_cast<int64_t>(distance);
    const auto tenth = static_cast<int>((distance - static_cast<float>(whole)) * 10.0f);
    char digits[20];
    int count = 0;
    do
    {
        // Digits come out lowest first, so 123 is stored as 3, 2, 1 and the loop below pushes them
        // in reverse. The do-while makes zero produce one digit.
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (count > 0)
        _distanceBuilder.push_back(digits[--count]);
    _distanceBuilder.push_back('.');
    _distanceBuilder.push_back(static_cast<char>('0' + Mathf::Clamp(tenth, 0, 9)));
    _distanceBuilder.push_back('m');
}

float PointOfInterestMarker::GetCameraHorizontalFOV(const Camera& camera)
{
    const float vertical = camera.fieldOfView() * 3.14159265f / 180.0f;
    // Widens the vertical angle by the aspect ratio through its tangent, not by plain
    // multiplication: 60 degrees at 16:9 gives about 91.5.
    return 2.0f * std::atan(std::tan(vertical * 0.5f) * camera.aspect()) * 180.0f / 3.14159265f;
}

// Activates first because OnEnable sets _alpha to 1, and the fade then starts it from 0. An
// earlier fade is stopped so that two routines don't both write _alpha, or a pending fade-out
// switch the object off again.
void PointOfInterestMarker::Activate()
{
    gameObject()->SetActive(true);
    if (_fadeCoroutine) StopCoroutine(_fadeCoroutine);
    _fadeCoroutine = StartCoroutine(FadeAlpha(0.0f, 1.0f, FadeTime, false));
}

void PointOfInterestMarker::Deactivate()
{
    if (_fadeCoroutine) StopCoroutine(_fadeCoroutine);
    _fadeCoroutine = StartCoroutine(FadeAlpha(1.0f, 0.0f, FadeTime, true));
}

// Uses real time, so a fade continues while the time scale is lowered. Fading 0 to 1 over 0.5 s,
// _alpha is 0.25 after 0.125 s. With overTime at 0 the loop is skipped, which also avoids dividing
// by zero, and _alpha jumps to its end value.
Routine PointOfInterestMarker::FadeAlpha(float from, float to, float overTime, bool deactivateWhenFinished)
{
    const float start = Time::realtimeSinceStartup();
    for (float elapsed = 0.0f; elapsed < overTime; elapsed = Time::realtimeSinceStartup() - start)
    {
        _alpha = from + (to - from) * Mathf::Clamp(elapsed / overTime, 0.0f, 1.0f);
        co_await NextFrame();
    }
    _alpha = to;
    if (deactivateWhenFinished) gameObject()->SetActive(false);
}

void PointOfInterestMarker::Bind(Binder<PointOfInterestMarker>& b)
{
    b.MB_FIELD(TargetMarker)
        .MB_STATIC(instance)
        .MB_FIELD(_canvas)
        .MB_FIELD(_image)
        .MB_FIELD(ArrowSprite)
        .MB_FIELD(OnScreenSprite)
        .MB_FIELD(PlayerPosition)
        .MB_FIELD(DistanceText)
        .MB_FIELD(BoundaryRect)
        .MB_FIELD(FadeTime, FieldLimits::AtLeast(0))
        .MB_FIELD(_prevSpriteType)
        .MB_READONLY(_distanceBuilder)
        .MB_FIELD(_alpha)
        .MB_OP(SetSprite)
        .MB_OP(SetAlpha)
        .MB_OP(BuildDistanceStringNoAlloc)
        .MB_OP(Activate)
        .MB_OP(Deactivate);
}

REGISTER_CLASS(PointOfInterestMarker, eng::Behaviour);

} // namespace game
