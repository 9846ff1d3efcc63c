#pragma once

#include "platform/ads/AdSdkBase.h"

#include <functional>
#include <memory>
#include <string>

namespace eng
{

class AdmobSdk;

// A plain ad request (no targeting options).
struct AdmobRequest
{
};

struct AdmobEventArgs
{
    std::string ToString() const { return "EventArgs"; }
};

struct AdmobFailedToLoadArgs
{
    std::string message;
    std::string ToString() const { return "Message: " + message; }
};

struct AdmobReward
{
    std::string type;
    double amount = 0.0;
    std::string ToString() const;
};

enum class AdmobPosition
{
    Top,
    TopLeft,
    TopRight,
    Bottom,
    BottomLeft,
    BottomRight,
    Center,
};
const char* AdmobPositionName(AdmobPosition position);

enum class AdmobSize
{
    Banner, // the standard 320 x 50 strip
};

using AdmobHandler = std::function<void(const AdmobEventArgs&)>;
using AdmobFailHandler = std::function<void(const AdmobFailedToLoadArgs&)>;

class AdmobInterstitialAd : public std::enable_shared_from_this<AdmobInterstitialAd>
{
public:
    AdmobInterstitialAd(AdmobSdk& sdk, std::string adUnitId) : mSdk(sdk), mAdUnitId(std::move(adUnitId)) {}
    void LoadAd(const AdmobRequest& request);
    bool IsLoaded() const;
    void Show();
    // After this the ad delivers no further events.
    void Destroy() { mDestroyed = true; }

    AdmobHandler OnAdLoaded, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
    AdmobFailHandler OnAdFailedToLoad;

private:
    AdmobSdk& mSdk;
    std::string mAdUnitId;
    bool mDestroyed = false;
};

// The SDK's one shared rewarded-video object.
class AdmobRewardBasedVideoAd
{
public:
    explicit AdmobRewardBasedVideoAd(AdmobSdk& sdk) : mSdk(sdk) {}
    void LoadAd(const AdmobRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

    AdmobHandler OnAdLoaded, OnAdOpening, OnAdStarted, OnAdClosed, OnAdLeavingApplication;
    AdmobFailHandler OnAdFailedToLoad;
    std::function<void(const AdmobReward&)> OnAdRewarded;

private:
    AdmobSdk& mSdk;
};

class AdmobBannerView : public std::enable_shared_from_this<AdmobBannerView>
{
public:
    AdmobBannerView(AdmobSdk& sdk, std::string adUnitId, AdmobSize size, AdmobPosition position)
        : mSdk(sdk), mAdUnitId(std::move(adUnitId)), mSize(size), mPosition(position)
    {
    }
    void LoadAd(const AdmobRequest& request);
    void Show();
    void Hide();
    void SetPosition(AdmobPosition position);
    void Destroy();
    AdmobPosition position() const { return mPosition; }
    bool loaded() const { return mLoaded; }

    AdmobHandler OnAdLoaded, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
    AdmobFailHandler OnAdFailedToLoad;

private:
    void Publish();
    AdmobSdk& mSdk;
    std::string mAdUnitId;
    AdmobSize mSize;
    AdmobPosition mPosition;
    bool mLoaded = false;
    bool mVisible = false;
    bool mDestroyed = false;
};

// Desktop stand-in of the AdMob SDK. Ads load after the fill model's latency; a shown ad goes on
// the ad overlay and its opening, started, rewarded and closed events follow when it closes.
class AdmobSdk : public AdSdkBase
{
public:
    explicit AdmobSdk(Runtime& runtime);

    void Initialize(const std::string& appId);
    bool initialized() const { return mInitialized; }
    std::shared_ptr<AdmobInterstitialAd> CreateInterstitial(const std::string& adUnitId);
    std::shared_ptr<AdmobBannerView> CreateBanner(const std::string& adUnitId, AdmobSize size,
                                                  AdmobPosition position);
    AdmobRewardBasedVideoAd& RewardBasedVideo() { return mRewardBasedVideo; }

private:
    friend class AdmobInterstitialAd;
    friend class AdmobRewardBasedVideoAd;
    friend class AdmobBannerView;

    bool mInitialized = false;
    AdmobRewardBasedVideoAd mRewardBasedVideo{*this};
};

} // namespace eng
