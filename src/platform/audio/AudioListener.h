#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace eng
{

// The ears of the scene, usually on the camera. Sources are not positional, so where the listener
// sits changes nothing; what it carries is the master volume, which is global: it belongs to the
// run's AudioSystem and survives scene loads.
class AudioListener final : public Behaviour
{
public:
    // Master volume of the current runtime, as set (the output clamps it to 0..1). Throws when no
    // runtime exists.
    static float volume();
    static void SetVolume(float volume);

    static void Bind(Binder<AudioListener>& b);
};

} // namespace eng
