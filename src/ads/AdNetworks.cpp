/*
 * Maps the network codes used in the ad sequences to the calls that ask each network's adapter for
 * an interstitial or a rewarded ad. A caller takes a row from AdNetworks or FindAdNetwork and
 * calls one of its two function pointers with the sequencer's object; the wrapper behind it finds
 * the live adapter and hands it to Ask, which turns the outcome into an AdAsk. The table is
 * constant and its order is checked at compile time, so a lookup by code is plain indexing.
 */
#include "ads/AdNetworks.h"

#include "ads/AdmobController.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/VideoAdsController.h"
#include "platform/ads/AdmobSdk.h"
#include "platform/ads/ApplovinSdk.h"
#include "platform/ads/IronSourceSdk.h"
#include "platform/ads/VideoAdSdk.h"
#include "platform/engine/GameObject.h"

#include <functional>

namespace game
{

namespace
{

template <typename Adapter, typename Request>
AdAsk Ask(Adapter* adapter, Request&& request)
{
    // A null adapter is answered here, before the request is invoked on it; std::invoke then takes
    // a member function pointer and a lambda alike.
    if (adapter == nullptr) return AdAsk::NoAdapter;
    return std::invoke(request, *adapter) ? AdAsk::Shown : AdAsk::NotShown;
}

// The adapters' requests. AdMob, AppLovin and ironSource keep their live adapter in a static
// instance; the video network's adapter sits on the sequencer's object and asks by zone.
AdAsk AdmobInterstitial(eng::GameObject&)
{
    return Ask(AdmobController::instance.Get(), &AdmobController::_ShowInterstitial);
}

AdAsk AdmobRewarded(eng::GameObject&)
{
    return Ask(AdmobController::instance.Get(), &AdmobController::_ShowRewardBasedVideo);
}

AdAsk ApplovinInterstitial(eng::GameObject&)
{
    return Ask(ApplovinController::instance.Get(), &ApplovinController::_ShowInterstitial);
}

AdAsk ApplovinRewarded(eng::GameObject&)
{
    return Ask(ApplovinController::instance.Get(), &ApplovinController::_ShowRewardedInterstitial);
}

AdAsk VideoInterstitial(eng::GameObject& sequencer)
{
    // The search covers just the object passed in, so the caller must pass the one that carries
    // the VideoAdsController.
    return Ask(sequencer.GetComponent<VideoAdsController>(),
               [](VideoAdsController& adapter) { return adapter._ShowAd("video"); });
}

AdAsk VideoRewarded(eng::GameObject& sequencer)
{
    return Ask(sequencer.GetComponent<VideoAdsController>(),
               [](VideoAdsController& adapter) { return adapter._ShowAd("rewardedVideo"); });
}

AdAsk IronSourceInterstitial(eng::GameObject&)
{
    return Ask(FilesAdsManager::instance.Get(), &FilesAdsManager::_showInterstitialAd);
}

AdAsk IronSourceRewarded(eng::GameObject&)
{
    return Ask(FilesAdsManager::instance.Get(), &FilesAdsManager::_showRewardedVideoAd);
}

constexpr AdNetwork kNetworks[] = {
    {0, "AdMob", eng::AdmobSdk::kNetwork, &AdmobInterstitial, &AdmobRewarded},
    {1, "AppLovin", eng::ApplovinSdk::kNetwork, &ApplovinInterstitial, &ApplovinRewarded},
    {2, "video network", eng::VideoAdSdk::kNetwork, &VideoInterstitial, &VideoRewarded},
    {3, "ironSource", eng::IronSourceSdk::kNetwork, &IronSourceInterstitial, &IronSourceRewarded},
};

constexpr bool CodesAreRowIndexes()
{
    int row = 0;
    // A row moved or a code skipped breaks the build here, since FindAdNetwork would otherwise
    // return the wrong network without a sign.
    for (const AdNetwork& network : kNetworks)
        if (network.code != row++) return false;
    return true;
}
static_assert(CodesAreRowIndexes(), "a network's code is its row index, counted from 0");

} // namespace

std::span<const AdNetwork> AdNetworks()
{
    return kNetworks;
}

const AdNetwork* FindAdNetwork(int code)
{
    // With four rows, -1 and 4 both give nullptr and 3 gives the last row.
    if (code < 0 || code >= static_cast<int>(std::size(kNetworks))) return nullptr;
    return &kNetworks[code];
}

} // namespace game
