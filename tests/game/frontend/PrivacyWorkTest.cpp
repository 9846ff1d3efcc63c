/*
 * Plays the Privacy scene in a headless game, where consent holds the game clock at zero until
 * Accept is tapped, after which Splash and then Main Menu follow. The consent tests open the scene
 * with the stored value either unset or preset to 1, and time the scene changes that come after.
 * The address tests write the account settings, open the scene, tap the policy button and read
 * back the recorded attempts to open an address.
 */
#include "frontend/PrivacyWork.h"
#include "flow/LoadingSplashPrivacy.h"
#include "game/GameTestSupport.h"
#include "platform/device/OpenAddress.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{

using namespace eng;
using gametest::Game;
using gametest::kFrame;

constexpr const char* kPanel = "Canvas/PrivacyPanel";

TEST(PrivacyConsent, FirstLaunchStopsGameTimeUntilAcceptedThenSplashAndMainMenuFollow)
{
    Game g;
    g.Open("Privacy");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(g.Object(kPanel)->activeSelf());
    ASSERT_NE(g.Object("SceneLoaderObj"), nullptr);
    EXPECT_EQ(g.Object("SceneLoaderObj")->GetComponent<game::LoadingSplashPrivacy>(), nullptr);

    // Twenty seconds is far longer than the 3 s and 3.5 s waits measured below, so a timer that
    // ran without consent would show here as a scene change.
    g.Advance(20.0f);
    EXPECT_EQ(g.scene(), "Privacy") << "nothing moves on before the player accepts";
    EXPECT_EQ(PlayerPrefs::GetInt(game::kPrivacyPanel), 0);

    g.Tap(std::string(kPanel) + "/Accept");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kPrivacyPanel), 1);
    EXPECT_FALSE(g.Object(kPanel)->activeSelf());
    EXPECT_NE(g.Object("SceneLoaderObj")->GetComponent<game::LoadingSplashPrivacy>(), nullptr);

    float toSplash = g.SecondsUntilScene("Splash", 10.0f);
    EXPECT_NEAR(toSplash, 3.0f, 2.5f * kFrame);
    EXPECT_EQ(g.runtime.scenes().activeScene()->buildIndex(), 1);
    // This wait is counted from the arrival in Splash, not from the tap.
    float toMenu = g.SecondsUntilScene("Main Menu", 10.0f);
    EXPECT_NEAR(toMenu, 3.5f, 2.5f * kFrame);
}

TEST(PrivacyConsent, LaterLaunchHidesThePanelAtOnceAndMovesOnAfterThreeSeconds)
{
    Game g;
    // Stored before the scene opens, so its set-up already finds consent given and needs no tap.
    PlayerPrefs::SetInt(game::kPrivacyPanel, 1);
    g.Open("Privacy");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(g.Object(kPanel)->activeSelf());
    EXPECT_NE(g.Object("SceneLoaderObj")->GetComponent<game::LoadingSplashPrivacy>(), nullptr);
    EXPECT_NEAR(g.SecondsUntilScene("Splash", 10.0f), 3.0f, 2.5f * kFrame);
}

struct PolicyCase
{
    int account;          // SelectedAccountName as stored in the scene
    const char* expected; // address VisitWeb opens
    bool warned;
};

class PrivacyPolicyAddress : public ::testing::TestWithParam<PolicyCase>
{
};

TEST_P(PrivacyPolicyAddress, ComesFromTheAccountsSettings)
{
    const PolicyCase& c = GetParam();
    Game g;
    Settings& settings = g.runtime.settings();
    // Setting paths count from 0 and account numbers from 1: selecting 5 must read accounts/4/url,
    // which holds account5.
    for (int i = 0; i < game::kAccountCount; ++i)
        settings.Set(fmt::format("/privacy/accounts/{}/url", i),
                     fmt::format("https://policy.test/account{}", i + 1));
    settings.Set("/privacy/selectedAccount", c.account);

    uint64_t mark = Log::LastNumber();
    g.Open("Privacy");
    g.runtime.Step(kFrame); // Start has run
    g.Tap(std::string(kPanel) + "/PrivacyPolicy");
    std::vector<std::string> opened;
    for (const auto& attempt : g.runtime.Service<OpenAddress>().attempts())
    {
        opened.push_back(attempt.address);
        EXPECT_NE(attempt.outcome, OpenOutcome::Opened) << "a headless run starts nothing";
    }

    // Comparing the whole list also proves that one tap makes exactly one attempt.
    EXPECT_EQ(opened, std::vector<std::string>{c.expected});
    EXPECT_EQ(Log::Contains("not a known account", mark), c.warned);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kPrivacyPanel), 0) << "visiting the policy is not consent";
}

// Account 0 must stay quiet, which sets it apart from an unknown number such as 9, the one case
// that warns.
INSTANTIATE_TEST_SUITE_P(Accounts, PrivacyPolicyAddress,
                         ::testing::Values(PolicyCase{0, "", false},
                                           PolicyCase{1, "https://policy.test/account1", false},
                                           PolicyCase{5, "https://policy.test/account5", false},
                                           PolicyCase{9, "", true}),
                         [](const ::testing::TestParamInfo<PolicyCase>& info)
                         { return "Account" + std::to_string(static_cast<int>(info.param.account)); });

} // namespace
