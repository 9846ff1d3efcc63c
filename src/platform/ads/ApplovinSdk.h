#pragma once

#include "platform/ads/AdSdkBase.h"

#include <string>
#include <string_view>

namespace eng
{

// A scene component that takes the AppLovin SDK's event messages ("LOADEDINTER",
// "REWARDAPPROVEDINFO|10|coins", ...). The SDK finds it on the object registered by name.
class ApplovinEventReceiver
{
public:
    virtual ~ApplovinEventReceiver() = default;
    virtual void onAppLovinEventReceived(std::string ev) = 0;
};

// Desktop stand-in of the AppLovin SDK: it reports everything as event strings sent to the
// receiver object. Settings: /ads/applovin/rewardAmount (int, 10), /ads/applovin/rewardCurrency
// (string, "coins").
class ApplovinSdk : public AdSdkBase
{
public:
    static constexpr std::string_view kNetwork = "applovin";
    explicit ApplovinSdk(Runtime& runtime);

    void SetSdkKey(const std::string& key);
    void InitializeSdk();
    void SetUnityAdListener(const std::string& gameObjectName);
    void SetRewardedVideoUsername(const std::string& userName);
    void PreloadInterstitial();
    bool HasPreloadedInterstitial();
    void ShowInterstitial();
    void LoadRewardedInterstitial();
    bool IsIncentInterstitialReady();
    void ShowRewardedInterstitial();
    // Banner at a screen point given as fractions of the width and height (0.5, 1 = bottom centre).
    void ShowAd(float x, float y);

    // Sends one event message to the receiver object now (also used by the automation driver).
    void SendEvent(const std::string& text);

    bool initialized() const { return mInitialized; }
    bool hasSdkKey() const { return !mSdkKey.empty(); }
    const std::string& listenerName() const { return mListener; }
    const std::string& rewardedUserName() const { return mUserName; }

private:
    std::string mSdkKey; // never logged
    std::string mListener;
    std::string mUserName;
    bool mInitialized = false;
    int mRewardAmount = 10;
    std::string mRewardCurrency = "coins";
};

} // namespace eng
