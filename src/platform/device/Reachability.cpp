/*
 * Takes the reachability answer from the settings once, at construction, and keeps true when the
 * setting is absent.
 */
#include "platform/device/Reachability.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace eng
{

Reachability::Reachability(Runtime& runtime)
{
    const Settings& settings = runtime.settings();
    if (settings.Has("/device/internetReachable"))
        mFromSettings = settings.GetBool("/device/internetReachable", true);
}

} // namespace eng
