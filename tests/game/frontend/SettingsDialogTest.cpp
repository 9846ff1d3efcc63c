/*
 * Opens the settings dialog in the Vehicle Selection scene and follows graphics, sound and music
 * choices between the controls, the running game and the stored profile. A choice takes effect at
 * once as a preview, Cancel puts the opened values back on show, and Save writes the pending ones
 * to PlayerPrefs. The switches store 0 for on and 1 for off, and the graphics levels run from 0
 * (Low) to 2 (High). The last group checks the level picked at launch, without any dialog.
 */
#include "frontend/CashText.h"
#include "frontend/GameSettingsManager.h"
#include "frontend/StoredSettings.h"
#include "game/frontend/FrontendTestSupport.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::GameSettingsManager;
using gametest::Game;

constexpr const char* kDialog = "Canvas/SettingDialoge/Panel/";
// Lies outside every stored level used here (-3 to 7), so negative levels can still be test cases
// of their own.
constexpr int kNothingStored = -100;

// A game with the dialog open and ready for taps. The quality level is static and outlives the
// game, so it is reset on the way in and on the way out; otherwise one test's level would leak
// into the next.
struct Settings
{
    explicit Settings(int storedGraphics = kNothingStored)
    {
        QualitySettings::Reset();
        // The member g is built before this body runs, so the value is stored after the game
        // exists and before the scene that reads it opens.
        if (storedGraphics != kNothingStored) PlayerPrefs::SetInt("Graphics", storedGraphics);
        g.Open("Vehicle Selection");
        g.Tap("Canvas/CurrencyBar/Settings");
        g.Advance(1.1f); // the pop has settled
    }
    ~Settings() { QualitySettings::Reset(); }
    GameSettingsManager& m() { return *GameSettingsManager::instance; }
    std::string gfx() { return m().gfxText->text(); }
    bool interactable(const char* arrow)
    {
        return g.Get<ui::Button>(std::string(kDialog) + "Graphics/" + arrow)->interactable();
    }
    // Takes a path from the scene root, unlike Tap and interactable, which add the dialog's
    // prefix. "Music" alone is therefore the scene's own object and not the dialog's row of that
    // name.
    bool active(const std::string& path) { return g.Object(path)->activeSelf(); }
    void Tap(const std::string& control) { g.Tap(std::string(kDialog) + control); }
    Game g{fronttest::NoAds()};
};

TEST(SettingsDialog, AFreshProfileOpensAtLowWithBothSwitchesOn)
{
    Settings s;
    EXPECT_EQ(s.gfx(), "Low");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(s.interactable("Left"));
    EXPECT_TRUE(s.interactable("Right"));
    EXPECT_TRUE(s.active(std::string(kDialog) + "Sound/OnGlow"));
    EXPECT_FALSE(s.active(std::string(kDialog) + "Sound/OffGlow"));
    EXPECT_TRUE(s.active(std::string(kDialog) + "Music/OnGlow"));
    EXPECT_TRUE(s.active("Music"));
}

TEST(SettingsDialog, ArrowsPreviewTheQualityAndStopAtTheEnds)
{
    Settings s;
    struct Step
    {
        const char* arrow;
        const char* label;
        int level;
        bool left, right; // arrows interactable afterwards
    };
    // Each step starts where the one before ended: up from Low through 1 to 2, where Right goes
    // dead, then back down to 0, where Left does.
    const Step steps[] = {{"Right", "Medium", 1, true, true},
                          {"Right", "High", 2, true, false},
                          {"Left", "Medium", 1, true, true},
                          {"Left", "Low", 0, false, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        s.Tap(std::string("Graphics/") + step.arrow);
        s.g.runtime.Step(gametest::kFrame);
        EXPECT_EQ(s.gfx(), step.label);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), step.level);
        EXPECT_EQ(s.interactable("Left"), step.left);
        EXPECT_EQ(s.interactable("Right"), step.right);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Graphics"), 0) << "a preview stores nothing";
}

TEST(SettingsDialog, CancelShowsTheOpenedValuesAndSaveStoresThePendingOnes)
{
    Settings s;
    s.Tap("Music/Off");
    s.Tap("Graphics/Right");
    s.g.runtime.Step(gametest::kFrame);
    s.Tap("Graphics/Right");
    EXPECT_FALSE(s.active("Music"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);

    // Called directly, without a tap on a control. The taps on Sound and Save below need the
    // dialog to be still open after it.
    s.m().CancelSettings();
    EXPECT_TRUE(s.active("Music"));
    EXPECT_TRUE(s.active(std::string(kDialog) + "Music/OnGlow"));
    EXPECT_EQ(s.gfx(), "Low");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);

    // Cancel leaves the choices pending: a save while the dialog is open still stores them.
    s.Tap("Sound/Off");
    s.Tap("Save");
    // The three stored values were chosen at different times: Graphics 2 and Music 1 before the
    // cancel, Sound 1 after it.
    EXPECT_EQ(PlayerPrefs::GetInt("Graphics"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
    EXPECT_FALSE(s.active("Sound"));
    EXPECT_FALSE(game::CashText::instance->issetting);
    EXPECT_FALSE(s.active("Canvas/SettingDialoge"));

    // The next screen opens its players by what was stored.
    s.g.Open("Level Selection");
    EXPECT_FALSE(s.active("Sound"));
    EXPECT_FALSE(s.active("Music"));
}

TEST(SettingsDialog, ASwitchValueOtherThanOnOrOffIsRefused)
{
    Settings s;
    s.Tap("Sound/Off");
    // The bad values lie on both sides of the valid pair 0 and 1. Sound stands at 1 and Music at 0
    // beforehand, so replacing a bad value with a fixed default would show up in one of the two.
    for (int bad : {7, -1, 2})
    {
        s.m().SetSound(bad);
        s.m().SetMusic(bad);
    }
    s.Tap("Save");
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1) << "the last valid choice";
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
    EXPECT_TRUE(s.active(std::string(kDialog) + "Sound/OffGlow"));
    EXPECT_TRUE(s.active(std::string(kDialog) + "Music/OnGlow"));
}

struct DamagedCase
{
    const char* name;
    int stored;
    const char* opensAt;
    int level;
    const char* arrow; // the one arrow a player can press from there
    const char* afterArrow;
};

class DamagedGraphics : public ::testing::TestWithParam<DamagedCase>
{
};

// A stored value beyond the levels opens at the level the renderer clamped it to, so the label
// names what is shown and the first press of the arrow moves it.
TEST_P(DamagedGraphics, OpensAtTheNearestLevelAndTheArrowMovesAtOnce)
{
    const DamagedCase& c = GetParam();
    Settings s(c.stored);
    EXPECT_EQ(s.gfx(), c.opensAt);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    EXPECT_TRUE(s.interactable(c.arrow));
    s.Tap(std::string("Graphics/") + c.arrow);
    s.g.runtime.Step(gametest::kFrame);
    EXPECT_EQ(s.gfx(), c.afterArrow);
    // Both cases end at 1, because one press from either end, 2 or 0, lands in the middle.
    // Counting on from the stored 7 or -3 would give 6 or -2 instead.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Graphics"), c.stored) << "only a save writes the profile";
}

INSTANTIATE_TEST_SUITE_P(Stored, DamagedGraphics,
                         ::testing::Values(DamagedCase{"BeyondHigh", 7, "High", 2, "Left", "Medium"},
                                           DamagedCase{"Negative", -3, "Low", 0, "Right", "Medium"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase
{
    const char* name;
    int stored; // -100: nothing stored
    const char* renderer;
    int level;
};

class StartQuality : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(StartQuality, TheStoredLevelHoldsFromTheStartAndASoftwareRasteriserStartsLowOnlyWithoutOne)
{
    const StartCase& c = GetParam();
    Game g;
    QualitySettings::Reset();
    if (c.stored != -100) PlayerPrefs::SetInt("Graphics", c.stored);
    // The stored level is applied first and the software default second, so the second call must
    // leave a level alone that the first has already set.
    game::ApplyStoredQuality();
    QualitySettings::UseSoftwareDefault(c.renderer);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    QualitySettings::Reset();
}

// With nothing stored, the hardware renderer gives 2 and llvmpipe gives 0. A stored level wins
// over the renderer, so 2 stays 2 on llvmpipe, and it is clamped to the range first: 7 becomes 2
// and -3 becomes 0.
INSTANTIATE_TEST_SUITE_P(Launch, StartQuality,
                         ::testing::Values(StartCase{"NothingOnHardware", -100, "4.6 | NVIDIA GeForce", 2},
                                           StartCase{"NothingOnLlvmpipe", -100,
                                                     "4.5 (Core Profile) Mesa | llvmpipe (LLVM 15)", 0},
                                           StartCase{"StoredHighOnLlvmpipe", 2, "4.5 Mesa | llvmpipe", 2},
                                           StartCase{"StoredMedium", 1, "4.6 | AMD Radeon", 1},
                                           StartCase{"StoredLowOnHardware", 0, "4.6 | AMD Radeon", 0},
                                           StartCase{"StoredBeyondTheLevels", 7, "4.6 | AMD Radeon", 2},
                                           StartCase{"StoredNegative", -3, "4.5 Mesa | llvmpipe", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
