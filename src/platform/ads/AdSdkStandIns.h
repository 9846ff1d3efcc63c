#pragma once

#include <span>
#include <string>
#include <string_view>

namespace eng
{

class AdSdkBase;
class Runtime;

// One desktop stand-in of an ad network's SDK, under the name the automation driver's `ads`
// command takes, the overlay shows and the fill settings sit under (/ads/<name>/<kind>/...).
struct AdSdkStandIn
{
    std::string_view name;
    AdSdkBase& (*service)(Runtime& runtime); // the runtime's instance, created on first use
};

// Every stand-in, one row per network; a new network's stand-in is one row here.
std::span<const AdSdkStandIn> AdSdkStandIns();

// The stand-in of that name, or nullptr.
const AdSdkStandIn* FindAdSdkStandIn(std::string_view name);

// The names of every stand-in, comma separated, for error messages.
std::string AdSdkStandInNames();

} // namespace eng
