#pragma once

#include "platform/ads/AdSdkBase.h"

#include "platform/engine/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class AdmobSdk;
class GameObject;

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

// What the stand-in serves as a native ad: the texts and rating are settable (tests, the driver);
// the icon and the images are generated in code and registered as render textures.
struct AdmobNativeContent
{
    std::string headline = "Trail Blazer Moto";
    std::string callToAction = "Install";
    std::string store = "Google Play";
    double starRating = 4.5;
    int imageCount = 1;
};

// One loaded native ad. Its images are named textures of the render system, so a material shows
// one by putting the name in `texture`.
class AdmobUnifiedNativeAd
{
public:
    AdmobUnifiedNativeAd(AdmobNativeContent content, std::string iconTexture,
                         std::vector<std::string> imageTextures)
        : mContent(std::move(content)), mIconTexture(std::move(iconTexture)),
          mImageTextures(std::move(imageTextures))
    {
    }
    const std::string& GetHeadlineText() const { return mContent.headline; }
    const std::string& GetCallToActionText() const { return mContent.callToAction; }
    const std::string& GetStore() const { return mContent.store; }
    double GetStarRating() const { return mContent.starRating; }
    const std::string& GetIconTexture() const { return mIconTexture; }
    const std::vector<std::string>& GetImageTextures() const { return mImageTextures; }
    // The scene objects that show the ad's images and take its clicks; false when the list
    // holds no live object.
    bool RegisterImageGameObjects(const std::vector<GameObject*>& objects);
    const std::vector<Ref<GameObject>>& imageGameObjects() const { return mImageObjects; }

private:
    AdmobNativeContent mContent;
    std::string mIconTexture;
    std::vector<std::string> mImageTextures;
    std::vector<Ref<GameObject>> mImageObjects;
};

struct AdmobNativeAdEventArgs
{
    std::shared_ptr<AdmobUnifiedNativeAd> nativeAd;
};

// Requests native ads for one ad unit. Each load completes after the native fill's latency with
// OnUnifiedNativeAdLoaded or OnAdFailedToLoad, in an input phase.
class AdmobAdLoader : public std::enable_shared_from_this<AdmobAdLoader>
{
public:
    AdmobAdLoader(AdmobSdk& sdk, std::string adUnitId) : mSdk(sdk), mAdUnitId(std::move(adUnitId)) {}
    void LoadAd(const AdmobRequest& request);
    const std::string& adUnitId() const { return mAdUnitId; }

    std::function<void(const AdmobNativeAdEventArgs&)> OnUnifiedNativeAdLoaded;
    AdmobFailHandler OnAdFailedToLoad;

private:
    AdmobSdk& mSdk;
    std::string mAdUnitId;
};

// Desktop stand-in of the AdMob SDK. Ads load after the fill model's latency; a shown ad goes on
// the ad overlay and its opening, started, rewarded and closed events follow when it closes.
class AdmobSdk : public AdSdkBase
{
public:
    static constexpr std::string_view kNetwork = "admob";
    explicit AdmobSdk(Runtime& runtime);

    void Initialize(const std::string& appId);
    bool initialized() const { return mInitialized; }
    std::shared_ptr<AdmobInterstitialAd> CreateInterstitial(const std::string& adUnitId);
    std::shared_ptr<AdmobBannerView> CreateBanner(const std::string& adUnitId, AdmobSize size,
                                                  AdmobPosition position);
    AdmobRewardBasedVideoAd& RewardBasedVideo() { return mRewardBasedVideo; }

    // Native ads have their own fill model (settings /ads/admob/native/ready and /latency, with
    // the same defaults as the other kinds) and a failure message for the loads that do not fill.
    std::shared_ptr<AdmobAdLoader> CreateNativeAdLoader(const std::string& adUnitId);
    const AdFill& nativeFill() const { return mNativeFill; }
    void SetNativeFill(bool ready, std::optional<float> latency = std::nullopt,
                       std::optional<std::string> failMessage = std::nullopt);
    AdmobNativeContent& nativeContent() { return mNativeContent; }
    static constexpr const char* kNativeIconTexture = "admob/native/icon";
    // "admob/native/image0", "admob/native/image1", ...
    static std::string NativeImageTexture(int index);

    void OnInputPhase() override;

private:
    friend class AdmobInterstitialAd;
    friend class AdmobRewardBasedVideoAd;
    friend class AdmobBannerView;
    friend class AdmobAdLoader;

    void StartNativeLoad(std::function<void(bool, const std::string&)> done);
    std::shared_ptr<AdmobUnifiedNativeAd> MakeNativeAd();

    bool mInitialized = false;
    AdmobRewardBasedVideoAd mRewardBasedVideo{*this};
    AdFill mNativeFill;
    std::string mNativeFailMessage = "No fill";
    std::vector<std::function<void(bool, const std::string&)>> mNativeWaiting;
    AdmobNativeContent mNativeContent;
    bool mNativeIconMade = false;
    int mNativeImagesMade = 0; // image textures registered so far
};

} // namespace eng
