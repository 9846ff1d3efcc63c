#pragma once

#include <optional>

namespace eng
{

class Runtime;

// Whether the internet is reachable: the setting /device/internetReachable (default true), unless
// the automation driver or a test overrides it.
class Reachability
{
public:
    explicit Reachability(Runtime& runtime);

    bool IsReachable() const { return mOverride.value_or(mFromSettings); }
    // nullopt hands the answer back to the settings.
    void SetOverride(std::optional<bool> reachable) { mOverride = reachable; }

private:
    bool mFromSettings = true;
    std::optional<bool> mOverride;
};

} // namespace eng
