#pragma once

#include "platform/ads/AdSdkBase.h"

#include <functional>
#include <string>
#include <string_view>

namespace eng
{

enum class VideoShowResult
{
    Finished,
    Skipped,
    Failed,
};

struct VideoShowOptions
{
    std::function<void(VideoShowResult)> resultCallback;
};

// Desktop stand-in of the video-only ad network. Zone "video" is its interstitial, every other
// zone its rewarded video; it fetches both by itself once initialised and after each show.
// Settings: /ads/video/supported (bool, true), /ads/video/initSeconds (float, 0.5).
class VideoAdSdk : public AdSdkBase
{
public:
    static constexpr std::string_view kNetwork = "video";
    explicit VideoAdSdk(Runtime& runtime);

    bool isSupported() const { return mSupported; }
    bool isInitialized() const { return mInitialized; }
    void Initialize(const std::string& gameId, bool testMode);
    bool IsReady(const std::string& zoneId);
    void Show(const std::string& zoneId, VideoShowOptions options);
    void OnInputPhase() override;

    bool testMode() const { return mTestMode; }
    static AdKind KindOfZone(const std::string& zoneId)
    {
        return zoneId == "video" ? AdKind::Interstitial : AdKind::Rewarded;
    }

private:
    bool mSupported = true;
    bool mInitialising = false;
    bool mInitialized = false;
    bool mTestMode = false;
    float mInitRemaining = 0.5f;
};

} // namespace eng
