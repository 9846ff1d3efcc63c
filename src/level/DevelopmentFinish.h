#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace game
{

// Development aid for the level scene until its HUD exists: ends the level at once by loading
// the results scene, the way a finished level leaves. It writes nothing to the profile.
class DevelopmentFinish : public eng::Behaviour
{
public:
    void Finish();

    static void Bind(eng::Binder<DevelopmentFinish>& b);
};

} // namespace game
