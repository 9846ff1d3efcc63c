#pragma once

#include <string>
#include <string_view>

namespace eng
{

enum class AdKind
{
    Interstitial,
    Rewarded,
    Banner,
};

// How a full-screen ad ended.
enum class AdResult
{
    Finished, // watched to the end, or an interstitial closed normally
    Skipped,  // a rewarded video left before its countdown ran out
    Failed,   // the ad could not be shown
};

const char* AdKindName(AdKind kind); // "interstitial", "rewarded", "banner"
bool AdKindFromName(std::string_view name, AdKind& kind);
const char* AdResultName(AdResult result); // "finished", "skipped", "failed"
bool AdResultFromName(std::string_view name, AdResult& result);

// The fill model of one network and kind.
struct AdFill
{
    bool ready = false;     // an ad is loaded and can be shown now
    bool outcome = true;    // whether the loads asked for from now on fill
    float latency = 1.0f;   // real seconds a load takes, >= 0
    bool loading = false;   // a load is in flight
    float remaining = 0.0f; // real seconds until the load in flight completes
};

} // namespace eng
