#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace eng
{
class Camera;
} // namespace eng

namespace game
{

// Keeps its object's camera on only at quality levels that can afford a second view of the
// scene (Medium and High), following changes of the quality setting while it runs.
class QualityGatedView : public eng::Behaviour
{
public:
    int minimumQuality = 1;

    void Update() override;

    static void Bind(eng::Binder<QualityGatedView>& b);
};

// A picture-in-picture camera trailing the player high behind (`SmoothFollowCSharp`), drawn in
// a small rectangle at the left middle of the screen, the part the HUD leaves free.
eng::Camera* AddOverviewCamera(float distance, float height, float farClip);

// The level's overview camera.
void BuildLevelOverview();

} // namespace game
