/*
 * Keeps a constant table pairing a network name with a function that fetches its SDK object from
 * the runtime, and serves it as a span, a lookup and a joined list of names.
 */
#include "platform/ads/AdSdkStandIns.h"

#include "platform/ads/AdmobSdk.h"
#include "platform/ads/ApplovinSdk.h"
#include "platform/ads/IronSourceSdk.h"
#include "platform/ads/VideoAdSdk.h"
#include "platform/engine/Runtime.h"

namespace eng
{

namespace
{

// A row of the stand-in class `Sdk`, under its own network name.
template <typename Sdk>
constexpr AdSdkStandIn Row()
{
    // The lambda captures nothing, so it converts to the plain function pointer kept in the row.
    return {Sdk::kNetwork, [](Runtime& runtime) -> AdSdkBase& { return runtime.Service<Sdk>(); }};
}

constexpr AdSdkStandIn kStandIns[] = {
    Row<AdmobSdk>(),
    Row<ApplovinSdk>(),
    Row<VideoAdSdk>(),
    Row<IronSourceSdk>(),
};

} // namespace

std::span<const AdSdkStandIn> AdSdkStandIns()
{
    return kStandIns;
}

const AdSdkStandIn* FindAdSdkStandIn(std::string_view name)
{
    for (const AdSdkStandIn& standIn : kStandIns)
        if (standIn.name == name) return &standIn;
    return nullptr;
}

std::string AdSdkStandInNames()
{
    std::string names;
    for (const AdSdkStandIn& standIn : kStandIns)
        names += (names.empty() ? "" : ", ") + std::string(standIn.name);
    return names;
}

} // namespace eng
