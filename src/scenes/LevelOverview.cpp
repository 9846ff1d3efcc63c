/*
 * Adds a second, smaller view of the level and switches it with the quality setting.
 * AddOverviewCamera creates the camera, gives it a follow script and attaches QualityGatedView,
 * which then compares the quality level with its minimum on each update.
 */
#include "scenes/LevelOverview.h"

#include "bike/SmoothFollowCSharp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"

namespace game
{

namespace
{
// Left middle, clear of the top row of buttons, the dial, the riding controls and the banner.
constexpr eng::Rect kOverviewRect{0.012f, 0.36f, 0.2f, 0.26f};
constexpr float kOverviewDepth = 1.0f; // over the main camera
} // namespace

// The camera is touched only when its state differs from the wanted one. With a minimum of 1,
// level 0 turns it off and levels 1 and 2 turn it on; a camera switched by other code is set back
// at the next update.
void QualityGatedView::Update()
{
    eng::Camera* camera = GetComponent<eng::Camera>();
    if (camera == nullptr) return;
    const bool wanted = eng::QualitySettings::GetQualityLevel() >= minimumQuality;
    if (camera->enabled() != wanted) camera->SetEnabled(wanted);
}

void QualityGatedView::Bind(eng::Binder<QualityGatedView>& b)
{
    b.MB_FIELD(minimumQuality);
}

REGISTER_CLASS(QualityGatedView, eng::Behaviour);

eng::Camera* AddOverviewCamera(float distance, float height, float farClip)
{
    eng::GameObject* overview = eng::GameObject::Create("Overview Camera");
    overview->transform()->SetPosition(eng::Vec3(0.0f, height, -distance));
    eng::Camera* camera = overview->AddComponent<eng::Camera>();
    camera->SetFarClipPlane(farClip);
    camera->SetBackgroundColor(eng::Color{0.62f, 0.74f, 0.86f, 1.0f});
    camera->SetRect(kOverviewRect);
    camera->SetDepth(kOverviewDepth);
    // Sets the right state before the first Update; the 1 matches the default of minimumQuality.
    camera->SetEnabled(eng::QualitySettings::GetQualityLevel() >= 1);
    auto* follow = overview->AddComponent<SmoothFollowCSharp>();
    follow->distance = distance;
    follow->height = height;
    overview->AddComponent<QualityGatedView>();
    return camera;
}

void BuildLevelOverview()
{
    AddOverviewCamera(30.0f, 40.0f, 1500.0f);
}

} // namespace game
