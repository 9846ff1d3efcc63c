/*
 * Drives the AppLovin SDK for one interstitial and one rewarded video. Start sets the key,
 * initializes the SDK, registers this object's name as listener and asks for the first ad of each
 * kind. The show methods display an ad that is ready or request one for a later call. The reward
 * itself is paid only when the SDK's event arrives and passes the checks in
 * onAppLovinEventReceived.
 */
#include "ads/ApplovinController.h"

#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "ads/OnRewardedComplete.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace game
{

// Empty until the first controller's Start runs, since it is set there and not in Awake.
eng::Ref<ApplovinController> ApplovinController::instance;

namespace
{

eng::ApplovinSdk& Applovin()
{
    return eng::Runtime::Current().Service<eng::ApplovinSdk>();
}

// The key the console issues: 86 letters, digits, '-' or '_'. Its value is never logged.
bool LooksLikeSdkKey(const std::string& key)
{
    // The cast to unsigned char is needed because isalnum is undefined for negative char values.
    return key.size() == 86 &&
           std::all_of(key.begin(), key.end(),
                       [](char c)
                       { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

// Splits at every '|', keeping empty pieces.
std::vector<std::string> SplitBar(const std::string& text)
{
    // Starting with one empty piece means the result is never empty: "" gives one piece, "A|10|B"
    // gives three and "A|" gives two, the last one empty.
    std::vector<std::string> pieces(1);
    for (char c : text)
    {
        if (c == '|')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// A plain decimal number: blanks around it, an optional sign, digits with an optional fraction
// ("10", "-2.5", ".5"). No exponent, no hexadecimal, no "nan" or "inf": the SDK sends plain
// amounts, so anything else is a damaged event and must not pay.
bool IsPlainDecimal(const std::string& text)
{
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // One sign at most is skipped, after the blanks are trimmed. " -2.5 " therefore passes, while
    // "--2" fails in the loop at the second sign.
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < end; ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    // Rejects text that got through the loop without a digit, such as "", "-" or ".".
    return digits > 0;
}

} // namespace

void ApplovinController::Start()
{
    // A second controller destroys its whole game object, not just itself, and returns before
    // touching the SDK, so the first one's setup stays as it was.
    if (instance && instance.Get() != this)
    {
        eng::Destroy(gameObject());
        return;
    }
    instance = this;
    std::string key = eng::Runtime::Current().settings().GetString("/ads/applovin/sdkKey", "");
    // A bad key only logs a warning; the setup below still runs with it.
    if (!LooksLikeSdkKey(key)) eng::Log::Warning("The AppLovin SDK key setting is missing or malformed");
    eng::ApplovinSdk& sdk = Applovin();
    sdk.SetSdkKey(key);
    sdk.InitializeSdk();
    sdk.SetUnityAdListener(gameObject()->name());
    sdk.SetRewardedVideoUsername("demo_user");
    sdk.PreloadInterstitial();
    sdk.LoadRewardedInterstitial();
}

// True means the show call was made. When no ad is ready, the call starts a preload and returns
// false, so a later call may succeed. Exceptions end here as a logged false and do not reach the
// caller.
bool ApplovinController::_ShowInterstitial()
{
    try
    {
        eng::ApplovinSdk& sdk = Applovin();
        if (sdk.HasPreloadedInterstitial())
        {
            sdk.ShowInterstitial();
            return true;
        }
        sdk.PreloadInterstitial();
        AdsLoader::DebugLog("AppLovin interstitial not available yet.");
        return false;
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string("AppLovin interstitial: ") + error.what());
        return false;
    }
}

bool ApplovinController::_ShowRewardedInterstitial()
{
    try
    {
        eng::ApplovinSdk& sdk = Applovin();
        if (sdk.IsIncentInterstitialReady())
        {
            // Cleared before the show call, so the flag is already false if that call throws.
            IsPreloadingRewardedVideo = false;
            sdk.ShowRewardedInterstitial();
            return true;
        }
        IsPreloadingRewardedVideo = true;
        sdk.LoadRewardedInterstitial();
        return false;
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string("AppLovin rewarded video: ") + error.what());
        return false;
    }
}

void ApplovinController::onAppLovinEventReceived(std::string ev)
{
    AdsLoader::DebugLog("AppLoving Ads Event - " + ev);
    // These two tests drop an event quietly; from here on, a malformed reward event throws
    // instead.
    if (!IsNetworkReachable()) return;
    if (ev.find("REWARDAPPROVEDINFO") == std::string::npos) return;
    std::vector<std::string> pieces = SplitBar(ev);
    // "REWARDAPPROVEDINFO|10|Gold" splits into three pieces and passes. Without "|Gold" the amount
    // check still passes and the currency check throws. All checks come before the payout, so a
    // damaged event pays nothing.
    if (pieces.size() < 2) throw std::out_of_range("AppLovin reward event without an amount: " + ev);
    // The amount itself is not used; it only has to be one.
    if (!IsPlainDecimal(pieces[1]))
        throw std::invalid_argument("AppLovin reward amount '" + pieces[1] + "' is not a number");
    if (pieces.size() < 3) throw std::out_of_range("AppLovin reward event without a currency: " + ev);
    AdsLoader::DebugLog("AppLovin Event Received: " + ev);
    OnRewardedComplete::RewardWatchedVideo();
    // Requests the next video once the reward is given, so that one can be ready for the next
    // show.
    Applovin().LoadRewardedInterstitial();
}

void ApplovinController::Bind(eng::Binder<ApplovinController>& b)
{
    b.MB_FIELD(IsPreloadingRewardedVideo)
        .MB_OP(_ShowInterstitial)
        .MB_OP(_ShowRewardedInterstitial)
        .MB_OP(onAppLovinEventReceived)
        .MB_STATIC(instance);
}

REGISTER_CLASS(ApplovinController, eng::Behaviour);

} // namespace game
