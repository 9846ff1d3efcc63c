/*
 * Offers the AdMob style of API on top of the simulated loads of AdSdkBase. Interstitial, rewarded
 * and banner objects start loads and turn the results into their own events, while shows go
 * through the shared overlay. Banner changes are copied into the overlay's banner state by
 * Publish. Native ads have a separate fill and waiting list here, and a successful load builds an
 * ad object for the loader that asked. Public calls that check for an injected fault do so first,
 * before they change any state.
 */
#include "platform/ads/AdmobSdk.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteFactory.h"

#include <fmt/format.h>

namespace eng
{

namespace
{

// An event with no handler assigned is skipped, so game code may subscribe to just the events it
// needs.
template <typename Handler, typename Args>
void Raise(const Handler& handler, const Args& args)
{
    if (handler) handler(args);
}

} // namespace

std::string AdmobReward::ToString() const
{
    return fmt::format("Reward: {} {}", type, amount);
}

// BannerRect searches these names for "Top", "Left" and "Right" and compares "Center" whole, so
// the spelling decides the placement: "TopLeft" gives the upper edge and x = 0.
const char* AdmobPositionName(AdmobPosition position)
{
    switch (position)
    {
    case AdmobPosition::Top:
        return "Top";
    case AdmobPosition::TopLeft:
        return "TopLeft";
    case AdmobPosition::TopRight:
        return "TopRight";
    case AdmobPosition::Bottom:
        return "Bottom";
    case AdmobPosition::BottomLeft:
        return "BottomLeft";
    case AdmobPosition::BottomRight:
        return "BottomRight";
    case AdmobPosition::Center:
        return "Center";
    }
    return "Bottom";
}

AdmobSdk::AdmobSdk(Runtime& runtime) : AdSdkBase(runtime, "admob")
{
    const Settings& settings = runtime.settings();
    // Native ads are not an AdKind, so the base constructor has not read their settings; the same
    // default and type check are repeated here.
    bool ready = !runtime.options().automation;
    if (const nlohmann::json* value = settings.Find("/ads/admob/native/ready"))
    {
        if (value->is_boolean())
            ready = value->get<bool>();
        else
            Log::Warning("Setting /ads/admob/native/ready is not true or false; using the default");
    }
    mNativeFill.ready = ready;
    mNativeFill.outcome = ready;
    mNativeFill.latency = ReadSeconds(settings, "/ads/admob/native/latency", mNativeFill.latency);
}

void AdmobSdk::Initialize(const std::string& appId)
{
    CheckFault();
    if (appId.empty()) Log::Warning("AdMob initialised without an app id");
    mInitialized = true;
}

std::shared_ptr<AdmobInterstitialAd> AdmobSdk::CreateInterstitial(const std::string& adUnitId)
{
    CheckFault();
    // The ad must be owned by a shared_ptr, because LoadAd and Show obtain pointers to it through
    // weak_from_this and shared_from_this.
    return std::make_shared<AdmobInterstitialAd>(*this, adUnitId);
}

std::shared_ptr<AdmobBannerView> AdmobSdk::CreateBanner(const std::string& adUnitId, AdmobSize size,
                                                        AdmobPosition position)
{
    CheckFault();
    return std::make_shared<AdmobBannerView>(*this, adUnitId, size, position);
}

void AdmobInterstitialAd::LoadAd(const AdmobRequest&)
{
    mSdk.CheckFault();
    // A weak pointer keeps a pending load from extending the ad's life: if the game drops or
    // destroys the ad first, the result is ignored.
    std::weak_ptr<AdmobInterstitialAd> weak = weak_from_this();
    mSdk.StartLoad(AdKind::Interstitial,
                   [weak](bool filled)
                   {
                       auto self = weak.lock();
                       if (!self || self->mDestroyed) return;
                       if (filled)
                           Raise(self->OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(self->OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

bool AdmobInterstitialAd::IsLoaded() const
{
    mSdk.CheckFault();
    // The fill belongs to the network, not to this object, so two live interstitials both report a
    // loaded ad, and showing one uses it up for both.
    return !mDestroyed && mSdk.fill(AdKind::Interstitial).ready;
}

void AdmobInterstitialAd::Show()
{
    mSdk.CheckFault();
    if (mDestroyed) return;
    // The shown ad reports its own opening and closing even when a new one replaced it meanwhile.
    std::shared_ptr<AdmobInterstitialAd> self = shared_from_this();
    // Opening and closing are raised together, after the ad has ended and the game has resumed.
    // When nothing is loaded or the overlay is busy, no event is raised at all.
    mSdk.PresentLoaded(AdKind::Interstitial, "",
                       [self](AdResult)
                       {
                           Raise(self->OnAdOpening, AdmobEventArgs{});
                           Raise(self->OnAdClosed, AdmobEventArgs{});
                       });
}

void AdmobRewardBasedVideoAd::LoadAd(const AdmobRequest&, const std::string&)
{
    mSdk.CheckFault();
    // The callback captures `this`, so this object has to exist until the load completes.
    mSdk.StartLoad(AdKind::Rewarded,
                   [this](bool filled)
                   {
                       if (filled)
                           Raise(OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

bool AdmobRewardBasedVideoAd::IsLoaded() const
{
    mSdk.CheckFault();
    return mSdk.fill(AdKind::Rewarded).ready;
}

void AdmobRewardBasedVideoAd::Show()
{
    mSdk.CheckFault();
    mSdk.PresentLoaded(AdKind::Rewarded, "",
                       [this](AdResult result)
                       {
                           Raise(OnAdOpening, AdmobEventArgs{});
                           Raise(OnAdStarted, AdmobEventArgs{});
                           // The reward comes between the started and closed events, so a handler
                           // of OnAdClosed can already see it. A skipped video goes straight from
                           // started to closed.
                           if (result == AdResult::Finished && OnAdRewarded)
                               OnAdRewarded(AdmobReward{"Reward", 1.0});
                           Raise(OnAdClosed, AdmobEventArgs{});
                       });
}

void AdmobBannerView::LoadAd(const AdmobRequest&)
{
    mSdk.CheckFault();
    // As with interstitials, a view that is gone or destroyed by the time its load completes gets
    // no event and publishes nothing.
    std::weak_ptr<AdmobBannerView> weak = weak_from_this();
    mSdk.StartLoad(AdKind::Banner,
                   [weak](bool filled)
                   {
                       auto self = weak.lock();
                       if (!self || self->mDestroyed) return;
                       self->mLoaded = filled;
                       self->Publish();
                       if (filled)
                           Raise(self->OnAdLoaded, AdmobEventArgs{});
                       else
                           Raise(self->OnAdFailedToLoad, AdmobFailedToLoadArgs{"No fill"});
                   });
}

void AdmobBannerView::Show()
{
    mSdk.CheckFault();
    mVisible = true;
    Publish();
}

void AdmobBannerView::Hide()
{
    mSdk.CheckFault();
    mVisible = false;
    Publish();
}

void AdmobBannerView::SetPosition(AdmobPosition position)
{
    mSdk.CheckFault();
    mPosition = position;
    Publish();
}

void AdmobBannerView::Destroy()
{
    mSdk.CheckFault();
    // Destruction is final: Publish also tests this flag, so a later Show sets mVisible but the
    // strip stays hidden.
    mDestroyed = true;
    mVisible = false;
    Publish();
}

// The overlay holds a single banner state, so when several views exist the last one to publish
// decides what is drawn.
void AdmobBannerView::Publish()
{
    BannerState& banner = mSdk.overlay().banner();
    banner.network = "admob";
    banner.position = AdmobPositionName(mPosition);
    banner.visible = mVisible && !mDestroyed;
}

std::shared_ptr<AdmobAdLoader> AdmobSdk::CreateNativeAdLoader(const std::string& adUnitId)
{
    CheckFault();
    return std::make_shared<AdmobAdLoader>(*this, adUnitId);
}

void AdmobSdk::SetNativeFill(bool ready, std::optional<float> latency, std::optional<std::string> failMessage)
{
    mNativeFill.ready = ready;
    mNativeFill.outcome = ready;
    // NaN fails both comparisons and ends in the warning with the old latency kept. A load already
    // counting down keeps its remaining time, but takes the new outcome when it completes.
    if (latency && *latency >= 0.0f && *latency <= kMaxSeconds)
        mNativeFill.latency = *latency;
    else if (latency)
        Log::Warning(fmt::format("admob native: a load latency of {} s is out of range; keeping {} s",
                                 *latency, mNativeFill.latency));
    // Without a new message, the one set earlier stays in use for later failures.
    if (failMessage) mNativeFailMessage = std::move(*failMessage);
}

std::string AdmobSdk::NativeImageTexture(int index)
{
    return fmt::format("admob/native/image{}", index);
}

void AdmobSdk::StartNativeLoad(std::function<void(bool, const std::string&)> done)
{
    // Loaders that ask during a load join it and are answered together when its countdown ends.
    if (done) mNativeWaiting.push_back(std::move(done));
    if (mNativeFill.loading) return;
    mNativeFill.loading = true;
    mNativeFill.remaining = mNativeFill.latency;
}

std::shared_ptr<AdmobUnifiedNativeAd> AdmobSdk::MakeNativeAd()
{
    // The pictures are drawn once and kept in the render system's texture table under fixed
    // names; every served ad refers to them by name.
    int images = std::max(0, mNativeContent.imageCount);
    RenderSystem& render = runtime().Service<RenderSystem>();
    if (!mNativeIconMade)
    {
        render.RegisterTexture(kNativeIconTexture, SpriteFactory::Coin(64).image);
        mNativeIconMade = true;
    }
    const Color tints[] = {{0.95f, 0.55f, 0.1f, 1.0f}, {0.2f, 0.6f, 0.95f, 1.0f}, {0.4f, 0.85f, 0.3f, 1.0f}};
    // The counter outlives the call, so just the missing pictures are drawn. After an ad with 2
    // images, a count of 4 adds images 2 and 3, and a count of 1 draws nothing and passes one
    // name.
    for (; mNativeImagesMade < images; ++mNativeImagesMade)
    {
        // Neighbouring tints form the gradient: image 0 runs from orange to blue, image 1 from
        // blue to green, image 2 from green to orange, and image 3 repeats image 0.
        Color left = tints[mNativeImagesMade % 3];
        Color right = tints[(mNativeImagesMade + 1) % 3];
        render.RegisterTexture(NativeImageTexture(mNativeImagesMade),
                               SpriteFactory::GradientBar(256, 128, left, right).image);
    }
    std::vector<std::string> names;
    for (int i = 0; i < images; ++i)
        names.push_back(NativeImageTexture(i));
    return std::make_shared<AdmobUnifiedNativeAd>(mNativeContent, kNativeIconTexture, std::move(names));
}

void AdmobSdk::OnInputPhase()
{
    // The base delivers its callbacks first, so a native load started by one of them is already
    // counted down in this frame.
    AdSdkBase::OnInputPhase();
    if (!mNativeFill.loading) return;
    mNativeFill.remaining -= runtime().time().unscaledDeltaTime;
    if (mNativeFill.remaining > 0.0f) return;
    mNativeFill.loading = false;
    mNativeFill.remaining = 0.0f;
    // Unlike a full-screen ad, a native ad is handed over when it loads: nothing stays "ready".
    bool filled = mNativeFill.outcome;
    // The list is swapped out after loading is cleared, so a handler can request the next native
    // ad from its callback; that request waits for a new countdown.
    std::vector<std::function<void(bool, const std::string&)>> waiting;
    waiting.swap(mNativeWaiting);
    for (auto& done : waiting)
        Deliver([&] { done(filled, mNativeFailMessage); });
}

void AdmobAdLoader::LoadAd(const AdmobRequest&)
{
    mSdk.CheckFault();
    std::weak_ptr<AdmobAdLoader> weak = weak_from_this();
    mSdk.StartNativeLoad(
        [weak, sdk = &mSdk](bool filled, const std::string& failMessage)
        {
            auto self = weak.lock();
            if (!self) return;
            if (filled)
            {
                // MakeNativeAd runs once per waiting loader, so loaders that shared a load receive
                // separate ad objects.
                AdmobNativeAdEventArgs args{sdk->MakeNativeAd()};
                Raise(self->OnUnifiedNativeAdLoaded, args);
            }
            else
            {
                Raise(self->OnAdFailedToLoad, AdmobFailedToLoadArgs{failMessage});
            }
        });
}

bool AdmobUnifiedNativeAd::RegisterImageGameObjects(const std::vector<GameObject*>& objects)
{
    // A new call replaces the earlier registration. Null entries are dropped, and an empty or
    // all-null list returns false and leaves nothing registered.
    mImageObjects.clear();
    for (GameObject* object : objects)
        if (object != nullptr) mImageObjects.emplace_back(object);
    return !mImageObjects.empty();
}

} // namespace eng
