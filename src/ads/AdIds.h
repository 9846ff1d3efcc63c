#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace game
{

// The ad ids of every network, set in the scene from the build's settings.
class AdIds : public eng::Behaviour
{
public:
    static eng::Ref<AdIds> _instance;
    std::string AdmobAppId;           // AdMob SDK initialisation
    std::string AdmobBannerId;        // the AdMob banner
    std::string AdmobInterstitialId;  // the AdMob interstitial
    std::string AdmobRewardedVideoId; // the AdMob rewarded video
    std::string AdmobNativeId;        // the AdMob native billboard
    std::string VideoAdId;            // the video network's game id
    std::string IronSourceAdId;       // the ironSource app key

    void Awake() override;
    // Fills every id from the settings (/ads/ids/<field>); missing ids stay empty.
    void LoadFromSettings();

    static void Bind(eng::Binder<AdIds>& b);
};

} // namespace game
