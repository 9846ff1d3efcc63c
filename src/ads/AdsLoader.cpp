/*
 * Decides which network is asked for an ad at each placement of the game, and in what order.
 * ParseSequences splits one comma-separated setting into eight rows of four network codes; a
 * placement method passes its row and its name to RequestAdSequence, which starts at that
 * placement's counter, tries the networks in turn until one shows an ad, and then moves the
 * counter on. The counters live on an object that survives scene changes, so rotation continues
 * across levels. Banner calls and single-network calls bypass the sequences. Requests are made on
 * phone platforms only.
 */
#include "ads/AdsLoader.h"

#include "ads/AdmobController.h"
#include "ads/AdsPlatform.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/TestCalling.h"
#include "ads/VideoAdsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <cctype>
#include <limits>
#include <stdexcept>

namespace game
{

eng::Ref<AdsLoader> AdsLoader::instance;

namespace
{

// An entry as quoted in an error line: remote text may be long or not even text, so at most
// 40 bytes, and anything but printable ASCII shown as '?'.
std::string Quoted(const std::string& text)
{
    constexpr size_t kShown = 40;
    // The cut comes before the masking, so the loop runs over 40 bytes at most; a 50-byte entry is
    // quoted as its first 40 bytes followed by dots.
    std::string shown = text.substr(0, kShown);
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Both end as '?'.
    for (char& c : shown)
        if (c < 0x20 || c > 0x7e) c = '?';
    return "'" + shown + (text.size() > kShown ? "...'" : "'");
}

// A decimal integer with optional blanks around it and an optional sign, in 32-bit range.
int ParseEntry(const std::string& text)
{
    size_t i = 0, end = text.size();
    // The cast is needed because isspace is undefined for negative values other than EOF, which
    // remote bytes can produce.
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    bool negative = false;
    // Takes one sign at most: "-3" gives -3, while in "+-3" the second sign reaches the digit test
    // and is refused.
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Catches an empty entry, one of blanks only and a lone sign, which would otherwise all be
    // read as 0.
    if (i == end) throw std::invalid_argument(Quoted(text) + " is not a whole number");
    long long value = 0;
    for (; i < end; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            throw std::invalid_argument(Quoted(text) + " is not a whole number");
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit value. The
        // limit is 2147483648, one above the largest int, because "-2147483648" is valid.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            throw std::out_of_range(Quoted(text) + " is out of range");
    }
    value = negative ? -value : value;
    // The loop lets 2147483648 through for the sake of the negative case; without a minus sign it
    // is refused here.
    if (value > std::numeric_limits<int>::max()) throw std::out_of_range(Quoted(text) + " is out of range");
    return static_cast<int>(value);
}

// The live adapter, or nullptr with a log line: a network whose adapter is missing counts as one
// with nothing ready, so a rotation goes on to the next position.
template <typename T>
T* Live(T* adapter, const char* network)
{
    if (adapter == nullptr) eng::Log::Warning(std::string("AdsLoader: there is no ") + network + " adapter");
    return adapter;
}

// Steps a rotation counter through 0, 1, 2, 3 and back to 0.
int Advance(int counter)
{
    return counter <= 2 ? counter + 1 : 0;
}

} // namespace

// Keeps the first loader for the whole run. When a scene with its own loader opens, that copy
// finds the live instance and destroys its object, so the counters and the play time are not
// reset.
void AdsLoader::Awake()
{
    eng::DontDestroyOnLoad(gameObject());
    if (instance && instance.Get() != this)
    {
        eng::Destroy(gameObject());
        return;
    }
    instance = this;
}

// Runs three independent steps; a bad sequence setting is logged and does not stop the social SDK
// from starting.
void AdsLoader::Start()
{
    KeepScreenAwake();
    try
    {
        ParseSequences();
    }
    catch (const std::exception& error)
    {
        // The sequences keep what was filled before the bad entry; the rest of start-up goes on.
        eng::Log::Error(std::string("AdsSequence: ") + error.what());
    }
    // The callbacks may come long after this call, so they hold a weak reference and do nothing
    // once the loader is gone.
    eng::Ref<AdsLoader> self(this);
    SocialInit(
        [self]
        {
            if (AdsLoader* live = self.Get()) live->OnInitComplete();
        },
        [self](bool shown)
        {
            if (AdsLoader* live = self.Get()) live->OnHideGame(shown);
        });
}

void AdsLoader::LateUpdate()
{
    // Adds up frame times across scenes, as the object outlives them.
    TotalGamePlayTime += eng::Time::deltaTime();
}

// Can be run again: the split entries and codes are rebuilt, while a row position that the new
// text does not reach keeps its earlier code.
void AdsLoader::ParseSequences()
{
    // The remote value wins when there is one; otherwise the default from the scene is used, and
    // the text chosen stays readable in the field.
    RemoteSettingSequence = RemoteString("AdsSequence").value_or(DefaultAdsSequenceTemplete);
    splitstr.clear();
    size_t from = 0;
    while (true)
    {
        size_t comma = RemoteSettingSequence.find(',', from);
        // For the last entry comma is npos, and substr cuts the oversized count at the end of the
        // text. A trailing comma yields one more, empty entry, which ParseEntry refuses.
        splitstr.push_back(RemoteSettingSequence.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Entries after a bad one read as 0 here, because parsing stops before it reaches them.
    intSequence.assign(splitstr.size(), 0);
    // This order is the layout of the setting: entry j goes to row j / 4, position j % 4, so entry
    // 13 is position 1 of PauseHomeSequence. Codes are written in place and the rows do not grow,
    // so each must already hold four elements.
    std::vector<int>* rows[] = {&MainMenuSequence,        &PauseMenuSequence,    &PauseRestartSequence,
                                &PauseHomeSequence,       &GameOverHomeSequence, &GameOverNextSequence,
                                &GameOverRestartSequence, &FreeCashSequence};
    // Codes that name no network are kept (such a position shows no ad) and reported in one line.
    std::string noNetwork;
    // A lambda because the report is due on two paths: before an exception leaves the loop and
    // after a full parse.
    auto reportNoNetwork = [&]
    {
        if (!noNetwork.empty())
            eng::Log::Warning("AdsSequence: entries that name no network (codes 0 to 3), kept as no ad:" +
                              noNetwork);
    };
    for (size_t j = 0; j < splitstr.size(); ++j)
    {
        // Rethrows with the entry's index added, so the log tells which one to mend. The exception
        // also skips the listing of the rows at the end.
        try
        {
            intSequence[j] = ParseEntry(splitstr[j]);
        }
        catch (const std::exception& error)
        {
            reportNoNetwork();
            throw std::runtime_error("entry " + std::to_string(j) + ": " + error.what());
        }
        // A longer setting is allowed, but a malformed entry past the 32nd still ends the parse
        // with an error.
        if (j >= 32) continue; // parsed but not used
        (*rows[j / 4])[j % 4] = intSequence[j];
        // The code is already stored at this point; a 7 at entry 5 is reported as "entry 5 = 7"
        // and later makes RequestInterstitialAd answer false for that position.
        if (intSequence[j] < 0 || intSequence[j] > 3)
            noNetwork += (noNetwork.empty() ? " entry " : ", entry ") + std::to_string(j) + " = " +
                         std::to_string(intSequence[j]);
    }
    reportNoNetwork();
    // Matched to the rows by index alone, so a change of order there must be repeated here.
    const char* labels[] = {"MainMenuSequence: ",        "PauseMenuSequence: ",    "PauseRestartSequence: ",
                            "PauseHomeSequence: ",       "GameOverHomeSequence: ", "GameOverNextSequence: ",
                            "GameOverRestartSequence: ", "FreeCashSequence: "};
    for (int row = 0; row < 8; ++row)
    {
        std::string line = labels[row];
        for (int code : *rows[row])
            line += std::to_string(code) + " ";
        eng::Log::Info(line);
    }
}

// `type` picks the counter and `adsequence` gives the codes. Nothing ties the two together here,
// so the caller has to pass a matching pair; an unknown type does nothing and logs nothing.
void AdsLoader::RequestAdSequence(std::vector<int> adsequence, std::string type)
{
    if (!IsPhonePlatform()) return;
    struct Row
    {
        const char* type;
        int AdsLoader::*counter;
    };
    // Each row pairs a placement name with a pointer to its counter member, so one loop serves the
    // seven interstitial placements and each still rotates on its own.
    static const Row kInterstitials[] = {
        {"MainMenu_Ads", &AdsLoader::MainMenu_Ads_Counter},
        {"PauseMenuAds", &AdsLoader::PauseMenuAds_Counter},
        {"Pause_RestartAds", &AdsLoader::Pause_RestartAds_Counter},
        {"Pause_HomeAds", &AdsLoader::Pause_HomeAds_Counter},
        {"GameOver_HomeAds", &AdsLoader::GameOver_HomeAds_Counter},
        {"GameOver_NextAds", &AdsLoader::GameOver_NextAds_Counter},
        {"GameOver_RestartAds", &AdsLoader::GameOver_RestartAds_Counter},
    };
    for (const Row& row : kInterstitials)
    {
        if (type != row.type) continue;
        // A reference, so that the step below is written back to the loader's own field.
        int& counter = this->*row.counter;
        Log(type + " counter: " + std::to_string(counter));
        // The counter moves whether or not a network showed an ad.
        RunIntertitialSequence(adsequence, counter);
        // Not reached if the run above throws; the next call then starts from the same position.
        counter = Advance(counter);
        return;
    }
    // The rewarded placement stands apart because it uses the other rotation and the rewarded
    // requests of the adapters.
    if (type == "Rewarded")
    {
        Log("Free Cash counter: " + std::to_string(FreeCash_Counter));
        RunVideoAdSequence(adsequence, FreeCash_Counter);
        FreeCash_Counter = Advance(FreeCash_Counter);
    }
}

// Asks from position `counter` onwards, wrapping round, and stops at the first network that shows
// an ad. With codes 2, 0, 3, 1 and counter 2, the networks asked are 3, 1, 2, 0. Each position is
// tried once at most.
void AdsLoader::RunIntertitialSequence(std::vector<int> adsequence, int counter)
{
    // A counter out of range or a short sequence would index outside the vector, so the method
    // leaves without asking a network and without the "No Ad" line.
    if (counter < 0 || counter > 3 || adsequence.size() < kCodes) return;
    for (int step = 0; step < kCodes; ++step)
    {
        if (RequestInterstitialAd(adsequence[(counter + step) % kCodes])) return;
    }
    eng::Log::Info("No Ad");
}

// Works like the interstitial rotation for counters 0 to 2, so counter 1 asks positions 1, 2, 3,
// 0. For counter 3 the interstitial one would go 3, 0, 1, 2 instead.
void AdsLoader::RunVideoAdSequence(std::vector<int> adsequence, int counter)
{
    if (counter < 0 || counter > 3 || adsequence.size() < kCodes) return;
    for (int step = 0; step < kCodes; ++step)
    {
        // From the last position the rewarded rotation runs backwards: 3, 2, 1, 0.
        int position = counter == 3 ? 3 - step : (counter + step) % kCodes;
        if (RequestVideoAd(adsequence[position])) return;
    }
    eng::Log::Info("No Ad");
}

// False covers a missing adapter, an ad that is not ready and a code without a network alike,
// since the rotation treats them the same: it tries the next position.
bool AdsLoader::RequestInterstitialAd(int adid)
{
    switch (adid)
    {
    case 0:
        // The null test short-circuits, so a missing adapter is logged by Live and the show call
        // is not made.
        return Admob() != nullptr && Admob()->_ShowInterstitial();
    case 1:
        return Applovin() != nullptr && Applovin()->_ShowInterstitial();
    case 2:
        return VideoAds() != nullptr && VideoAds()->_ShowAd("video");
    case 3:
        return IronSource() != nullptr && IronSource()->_showInterstitialAd();
    default:
        return false;
    }
}

// The same codes as for interstitials, but each adapter is asked for its rewarded ad. True says
// that the ad was shown, not that a reward is due.
bool AdsLoader::RequestVideoAd(int adid)
{
    switch (adid)
    {
    case 0:
        return Admob() != nullptr && Admob()->_ShowRewardBasedVideo();
    case 1:
        return Applovin() != nullptr && Applovin()->_ShowRewardedInterstitial();
    case 2:
        return VideoAds() != nullptr && VideoAds()->_ShowAd("rewardedVideo");
    case 3:
        return IronSource() != nullptr && IronSource()->_showRewardedVideoAd();
    default:
        return false;
    }
}

// Like the three lookups below, this is done at each call and not cached, so an adapter that
// appears or goes away later is noticed.
AdmobController* AdsLoader::Admob() const
{
    return Live(AdmobController::instance.Get(), "AdMob");
}

ApplovinController* AdsLoader::Applovin() const
{
    return Live(ApplovinController::instance.Get(), "AppLovin");
}

VideoAdsController* AdsLoader::VideoAds() const
{
    // The video adapter has no static instance; it sits on the sequencer's object.
    return Live(gameObject()->GetComponent<VideoAdsController>(), "video network");
}

FilesAdsManager* AdsLoader::IronSource() const
{
    return Live(FilesAdsManager::instance.Get(), "ironSource");
}

// Keeps an exception from an ad request out of the game code that called the placement: it is
// logged under the placement's name and the caller carries on as if no ad had been shown.
template <typename F>
void AdsLoader::Guarded(const char* placement, F&& body)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string(placement) + ": " + error.what());
    }
}

void AdsLoader::MainMenu_Ads()
{
    // The second string must equal a name in RequestAdSequence's table exactly, as it selects the
    // counter; the first is just the label for error lines. The same holds for the six placements
    // below.
    Guarded("MainMenu_Ads", [&] { RequestAdSequence(MainMenuSequence, "MainMenu_Ads"); });
}

void AdsLoader::PauseMenuAds()
{
    Guarded("PauseMenuAds", [&] { RequestAdSequence(PauseMenuSequence, "PauseMenuAds"); });
}

void AdsLoader::Pause_RestartAds()
{
    Guarded("Pause_RestartAds", [&] { RequestAdSequence(PauseRestartSequence, "Pause_RestartAds"); });
}

void AdsLoader::Pause_HomeAds()
{
    Guarded("Pause_HomeAds", [&] { RequestAdSequence(PauseHomeSequence, "Pause_HomeAds"); });
}

// The three ways out of the game-over screen have separate rows and counters, so using one does
// not move the rotation of the others.
void AdsLoader::GameOver_HomeAds()
{
    Guarded("GameOver_HomeAds", [&] { RequestAdSequence(GameOverHomeSequence, "GameOver_HomeAds"); });
}

void AdsLoader::GameOver_NextAds()
{
    Guarded("GameOver_NextAds", [&] { RequestAdSequence(GameOverNextSequence, "GameOver_NextAds"); });
}

void AdsLoader::GameOver_RestartAds()
{
    Guarded("GameOver_RestartAds",
            [&] { RequestAdSequence(GameOverRestartSequence, "GameOver_RestartAds"); });
}

void AdsLoader::FreeCash()
{
    Guarded("FreeCash",
            [&]
            {
                // Both keys are written before the request, so they are in place if the reward
                // event arrives while it runs. They are also written where the request itself does
                // nothing, such as off a phone.
                eng::PlayerPrefs::SetString(kIsFreeCash, "Yes");
                eng::PlayerPrefs::SetInt(kFreeCash, 1);
                RequestAdSequence(FreeCashSequence, "Rewarded");
            });
}

void AdsLoader::DoubleDailyReward()
{
    // Shares the row and the counter of FreeCash, so a call here also moves the next free-cash
    // rotation on by one position.
    RequestAdSequence(FreeCashSequence, "Rewarded");
    eng::PlayerPrefs::SetInt(kDoubleDailyReward, 1);
}

void AdsLoader::ShowBanner_Top()
{
    // The gate is tested first, so with banners off no adapter is looked up and no missing-adapter
    // warning is logged. The other positions follow the same pattern.
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_Top();
}

void AdsLoader::ShowBanner_TopLeft()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_TopLeft();
}

void AdsLoader::ShowBanner_TopRight()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_TopRight();
}

void AdsLoader::ShowBanner_Bottom()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_Bottom();
}

void AdsLoader::ShowBanner_BottomLeft()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_BottomLeft();
}

void AdsLoader::ShowBanner_BottomRight()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_BottomRight();
}

void AdsLoader::ShowBanner_Center()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->ShowBanner_Center();
}

void AdsLoader::HideBanner()
{
    if (BannersAllowed() && Admob() != nullptr) Admob()->HideBanner();
}

void AdsLoader::DestroyBanners()
{
    // Skips the gate, so a banner can still be removed after the AdsAmount setting has gone to 0.
    if (Admob() != nullptr) Admob()->DestroyBanner();
}

bool AdsLoader::BannersAllowed() const
{
    // With no AdsAmount setting the fallback of 0 applies, so banners stay off until the settings
    // turn them on.
    return IsPhonePlatform() && RemoteInt("AdsAmount", 0) != 0;
}

// Asks AdMob alone: no other network is tried on a miss and no counter moves.
void AdsLoader::ShowAdmob_Onnly()
{
    if (!IsPhonePlatform()) return;
    if (Admob() == nullptr || !Admob()->_ShowInterstitial()) eng::Log::Info("Ad not available");
}

void AdsLoader::ShowAdmob_Rewarded()
{
    // The result is dropped, so a miss is not reported to the caller; the adapter still starts a
    // new load.
    if (IsPhonePlatform() && Admob() != nullptr) Admob()->_ShowRewardBasedVideo();
}

void AdsLoader::ShowApplovinBannerAd()
{
    if (!IsPhonePlatform()) return;
    try
    {
        // Goes straight to the SDK service and not through ApplovinController, so it does not need
        // that adapter in the scene. That is also why it has its own catch.
        eng::Runtime::Current().Service<eng::ApplovinSdk>().ShowAd(0.5f, 1.0f);
    }
    catch (const std::exception& error)
    {
        eng::Log::Error(std::string("AppLovin banner: ") + error.what());
    }
}

// This and the direct requests below leave the counters alone, so they do not disturb the
// placements' rotations.
void AdsLoader::ShowApplovinInterstitialAd()
{
    if (IsPhonePlatform() && Applovin() != nullptr) Applovin()->_ShowInterstitial();
}

void AdsLoader::ShowApplovinRewarded()
{
    if (IsPhonePlatform() && Applovin() != nullptr) Applovin()->_ShowRewardedInterstitial();
}

void AdsLoader::ShowVideoAds_VideoAd()
{
    // The argument picks the kind of ad; these are the same two zone names that the rotations use
    // for code 2.
    if (IsPhonePlatform() && VideoAds() != nullptr) VideoAds()->_ShowAd("video");
}

void AdsLoader::ShowVideoAds_RewardedVideo()
{
    if (IsPhonePlatform() && VideoAds() != nullptr) VideoAds()->_ShowAd("rewardedVideo");
}

void AdsLoader::ShowIronSourceInterstitial()
{
    if (IsPhonePlatform() && IronSource() != nullptr) IronSource()->_showInterstitialAd();
}

void AdsLoader::ShowIronSourceRewarded()
{
    if (IsPhonePlatform() && IronSource() != nullptr) IronSource()->_showRewardedVideoAd();
}

// Appends a line to the debug text on screen. The text is found by walking the live components at
// each call, a cost that is paid only while DebugPackage is on.
void AdsLoader::Log(std::string lg)
{
    if (!DebugPackage) return;
    TestCalling* screen = nullptr;
    eng::Runtime::Current().ForEachLiveComponent(
        [&](eng::Component* component)
        {
            // The walk goes on after a match, so the null test is what keeps the first TestCalling
            // found.
            if (screen == nullptr) screen = dynamic_cast<TestCalling*>(component);
        });
    if (screen == nullptr || !screen->DebugText) return;
    // The old text is kept and the new line added at its end, so the text grows for as long as it
    // is logged to.
    screen->DebugText->SetText(screen->DebugText->text() + "\n" + lg);
}

// Static, so the adapters can log without holding a loader. Lines sent before Awake has set the
// instance, or after the loader is destroyed, are dropped.
void AdsLoader::DebugLog(const std::string& lg)
{
    if (AdsLoader* live = instance.Get()) live->Log(lg);
}

void AdsLoader::Bind(eng::Binder<AdsLoader>& b)
{
    // Rows and counters are exposed as fields and can be set from outside, which is why the two
    // rotations check their size and range before indexing.
    b.Field("Analyticals", &AdsLoader::Analyticals)
        .Field("NotificationStrings", &AdsLoader::NotificationStrings)
        .Field("DebugPackage", &AdsLoader::DebugPackage)
        .Field("SendNotifications", &AdsLoader::SendNotifications)
        .Static("instance", [] { return eng::detail::WriteValue(instance); })
        .Field("DefaultAdsSequenceTemplete", &AdsLoader::DefaultAdsSequenceTemplete)
        .Field("RemoteSettingSequence", &AdsLoader::RemoteSettingSequence)
        .Field("intSequence", &AdsLoader::intSequence)
        .Field("splitstr", &AdsLoader::splitstr)
        .Field("MainMenuSequence", &AdsLoader::MainMenuSequence)
        .Field("PauseMenuSequence", &AdsLoader::PauseMenuSequence)
        .Field("PauseRestartSequence", &AdsLoader::PauseRestartSequence)
        .Field("PauseHomeSequence", &AdsLoader::PauseHomeSequence)
        .Field("GameOverHomeSequence", &AdsLoader::GameOverHomeSequence)
        .Field("GameOverNextSequence", &AdsLoader::GameOverNextSequence)
        .Field("GameOverRestartSequence", &AdsLoader::GameOverRestartSequence)
        .Field("FreeCashSequence", &AdsLoader::FreeCashSequence)
        .Field("MainMenu_Ads_Counter", &AdsLoader::MainMenu_Ads_Counter)
        .Field("PauseMenuAds_Counter", &AdsLoader::PauseMenuAds_Counter)
        .Field("Pause_RestartAds_Counter", &AdsLoader::Pause_RestartAds_Counter)
        .Field("Pause_HomeAds_Counter", &AdsLoader::Pause_HomeAds_Counter)
        .Field("GameOver_HomeAds_Counter", &AdsLoader::GameOver_HomeAds_Counter)
        .Field("GameOver_NextAds_Counter", &AdsLoader::GameOver_NextAds_Counter)
        .Field("GameOver_RestartAds_Counter", &AdsLoader::GameOver_RestartAds_Counter)
        .Field("FreeCash_Counter", &AdsLoader::FreeCash_Counter)
        .Field("TotalGamePlayTime", &AdsLoader::TotalGamePlayTime);
    // The inner steps of the rotation are registered next to the placements, so they can be called
    // with arbitrary arguments and cannot rely on RequestAdSequence having run first.
    b.Op("MainMenu_Ads", &AdsLoader::MainMenu_Ads)
        .Op("PauseMenuAds", &AdsLoader::PauseMenuAds)
        .Op("Pause_RestartAds", &AdsLoader::Pause_RestartAds)
        .Op("Pause_HomeAds", &AdsLoader::Pause_HomeAds)
        .Op("GameOver_HomeAds", &AdsLoader::GameOver_HomeAds)
        .Op("GameOver_NextAds", &AdsLoader::GameOver_NextAds)
        .Op("GameOver_RestartAds", &AdsLoader::GameOver_RestartAds)
        .Op("FreeCash", &AdsLoader::FreeCash)
        .Op("DoubleDailyReward", &AdsLoader::DoubleDailyReward)
        .Op("ShowBanner_Top", &AdsLoader::ShowBanner_Top)
        .Op("ShowBanner_TopLeft", &AdsLoader::ShowBanner_TopLeft)
        .Op("ShowBanner_TopRight", &AdsLoader::ShowBanner_TopRight)
        .Op("ShowBanner_Bottom", &AdsLoader::ShowBanner_Bottom)
        .Op("ShowBanner_BottomLeft", &AdsLoader::ShowBanner_BottomLeft)
        .Op("ShowBanner_BottomRight", &AdsLoader::ShowBanner_BottomRight)
        .Op("ShowBanner_Center", &AdsLoader::ShowBanner_Center)
        .Op("HideBanner", &AdsLoader::HideBanner)
        .Op("DestroyBanners", &AdsLoader::DestroyBanners)
        .Op("ShowAdmob_Onnly", &AdsLoader::ShowAdmob_Onnly)
        .Op("ShowAdmob_Rewarded", &AdsLoader::ShowAdmob_Rewarded)
        .Op("ShowApplovinBannerAd", &AdsLoader::ShowApplovinBannerAd)
        .Op("ShowApplovinInterstitialAd", &AdsLoader::ShowApplovinInterstitialAd)
        .Op("ShowApplovinRewarded", &AdsLoader::ShowApplovinRewarded)
        .Op("ShowVideoAds_VideoAd", &AdsLoader::ShowVideoAds_VideoAd)
        .Op("ShowVideoAds_RewardedVideo", &AdsLoader::ShowVideoAds_RewardedVideo)
        .Op("ShowIronSourceInterstitial", &AdsLoader::ShowIronSourceInterstitial)
        .Op("ShowIronSourceRewarded", &AdsLoader::ShowIronSourceRewarded)
        .Op("GameQuitLogEvent", &AdsLoader::GameQuitLogEvent)
        .Op("OpenGarageEventLog", &AdsLoader::OpenGarageEventLog)
        .Op("OpenShopEventLog", &AdsLoader::OpenShopEventLog)
        .Op("MissionOrLevelStartedEventLog", &AdsLoader::MissionOrLevelStartedEventLog)
        .Op("MissionResultEventLog", &AdsLoader::MissionResultEventLog)
        .Op("ItemPurchaseEventLog", &AdsLoader::ItemPurchaseEventLog)
        .Op("PauseEventLog", &AdsLoader::PauseEventLog)
        .Op("BackToMenuFromPauseEventLog", &AdsLoader::BackToMenuFromPauseEventLog)
        .Op("BackToMenuFromMissionResultEventLog", &AdsLoader::BackToMenuFromMissionResultEventLog)
        .Op("NextFromMissionResultEventLog", &AdsLoader::NextFromMissionResultEventLog)
        .Op("ConvertToTime", &AdsLoader::ConvertToTime)
        .Op("OnInitComplete", &AdsLoader::OnInitComplete)
        .Op("OnHideGame", &AdsLoader::OnHideGame)
        .Op("Log", &AdsLoader::Log)
        .Op("ParseSequences", &AdsLoader::ParseSequences)
        .Op("RequestAdSequence", &AdsLoader::RequestAdSequence)
        .Op("RunIntertitialSequence", &AdsLoader::RunIntertitialSequence)
        .Op("RunVideoAdSequence", &AdsLoader::RunVideoAdSequence)
        .Op("RequestInterstitialAd", &AdsLoader::RequestInterstitialAd)
        .Op("RequestVideoAd", &AdsLoader::RequestVideoAd);
}

REGISTER_CLASS(AdsLoader, eng::Behaviour);

} // namespace game
