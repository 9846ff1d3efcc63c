#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <vector>

namespace game
{

// Switches which of several rideable bikes the player controls and the bike camera follows
// (bound to the scene's bike buttons).
class BikeSwitch : public eng::Behaviour
{
public:
    std::vector<eng::Ref<eng::Transform>> Bikes; // the switchable bikes
    eng::Ref<eng::Transform> MyCamera;           // the camera carrying the bike camera

    void CurrentBikeActive(int current);

    static void Bind(eng::Binder<BikeSwitch>& b);

private:
    void PointCamera(int current);
};

} // namespace game
