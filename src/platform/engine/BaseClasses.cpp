/*
 * Registers Behaviour with the class registry during static initialisation, exposing its enabled
 * switch as a property.
 */
#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace eng
{

namespace
{
void BindBehaviour(Binder<Behaviour>& b)
{
    // Writes go through SetEnabled so that a change reaches the lifecycle.
    b.Property<bool>(
        "enabled", [](const Behaviour& c) { return c.enabled(); },
        [](Behaviour& c, const bool& v) { c.SetEnabled(v); });
}

const bool g_registered = []
{
    ClassRegistry::Instance().Register<Behaviour>("Behaviour", &BindBehaviour);
    return true;
}();
} // namespace

} // namespace eng
