#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/math/Types.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>

namespace eng
{
class Camera;
}

namespace game
{

enum class SpriteTypes : int32_t
{
    OnScreen = 0,
    OffscreenLeft = 1,
    OffscreenRight = 2,
    OffscreenUp = 3,
    OffscreenDown = 4,
};

// The HUD mark of the level's end point: an icon with the distance over it while it is in view,
// an arrow on the edge of the boundary rectangle toward it otherwise, hidden within 30 m.
class PointOfInterestMarker : public eng::Behaviour
{
public:
    static constexpr float kHideWithin = 30.0f;           // m
    static constexpr size_t kMaxDistanceChars = 10;       // the label's longest text
    static constexpr float kLargestDistance = 9999999.0f; // m; float holds it exactly, and it fits

    eng::Ref<eng::Transform> TargetMarker; // the end point, tagged "EndPoint"
    static eng::Ref<PointOfInterestMarker> instance;
    eng::Ref<eng::ui::RectTransform> _canvas; // top of the hierarchy
    eng::Ref<eng::ui::Image> _image;          // own image
    std::string ArrowSprite;                  // points right unrotated
    std::string OnScreenSprite;
    eng::Ref<eng::Transform> PlayerPosition; // the bike, tagged "Player"
    eng::Ref<eng::ui::Text> DistanceText;
    eng::Rect BoundaryRect{0.05f, 0.05f, 0.9f, 0.9f}; // viewport units
    float FadeTime = 0.5f;
    SpriteTypes _prevSpriteType = SpriteTypes::OnScreen;
    std::string _distanceBuilder; // reused, at most 10 characters
    float _alpha = 1.0f;
    eng::RoutineHandle _fadeCoroutine;

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    void SetSprite(SpriteTypes sprite);
    void SetAlpha(float alpha);
    void BuildDistanceStringNoAlloc(float distance);
    static float GetCameraHorizontalFOV(const eng::Camera& camera);
    void Activate();
    void Deactivate();
    eng::Routine FadeAlpha(float from, float to, float overTime, bool deactivateWhenFinished);

    static void Bind(eng::Binder<PointOfInterestMarker>& b);

private:
    // Placement in viewport units and the sprite type for a target at viewport point `v`,
    // `angle` degrees to the right of the camera's flattened forward.
    struct Placement
    {
        float x = 0.5f;
        float y = 0.5f;
        SpriteTypes type = SpriteTypes::OnScreen;
    };
    Placement Place(const eng::Vec3& v, float angle, float horizontalFov) const;
    bool FindPlayer();
    void SetGroupAlpha(float alpha);
    void SizeToSprite(const std::string& sprite);

    bool mNoTargetLogged = false;
};

} // namespace game

template <>
struct eng::EnumNames<game::SpriteTypes>
{
    static constexpr std::array<const char*, 5> names = {"OnScreen", "OffscreenLeft", "OffscreenRight",
                                                         "OffscreenUp", "OffscreenDown"};
};
