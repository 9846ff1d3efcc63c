#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace eng
{

// Where the layers below a replay recorder report the outcomes a replay must repeat. A service
// of the runtime, present only while something records; callers look it up with FindService.
struct ReplayTaps
{
    // An ad network's fill model changed (kind is the AdKind's integer).
    std::function<void(std::string_view network, int kind, bool ready, std::optional<float> latency)> adFill;
    // An HTTP request completed (delivered to the game in this frame's input phase).
    std::function<void(std::string_view url, long status, size_t bytes)> httpCompletion;
};

} // namespace eng
