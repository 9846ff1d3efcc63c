#pragma once

#include "platform/ads/VideoAdSdk.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>

namespace game
{

// Adapter of the video-only ad network. Zone "video" is its interstitial, "rewardedVideo" its
// rewarded video; only a finished rewarded zone pays.
class VideoAdsController : public eng::Behaviour
{
public:
    bool enableTestMode = false;                  // passed to the SDK initialisation
    static bool isNative;                         // the ad on screen is from zone "video"
    static std::function<void()> _handleFinished; // per-show actions; the sequencer leaves them empty
    static std::function<void()> _handleSkipped;
    static std::function<void()> _handleFailed;
    static std::function<void()> _onContinue;

    void Start() override;
    bool _ShowAd(std::string zoneID);
    void ShowAd(std::string zoneID, std::function<void()> handleFinished, std::function<void()> handleSkipped,
                std::function<void()> handleFailed, std::function<void()> onContinue);
    void HandleShowResult(eng::VideoShowResult result);

    static void Bind(eng::Binder<VideoAdsController>& b);

private:
    eng::Routine LogWhenInitialized();
};

} // namespace game
