/*
 * Runs a loader that shows its progress as a percent text, a slider and a row of dots, and that
 * activates the loaded scene without waiting for a button. The fixture builds a small loader scene
 * and a sliced target scene, so the load is spread over many frames and can be observed part way.
 * LoadLevel is called by name through the registry, then the runtime is stepped until the text or
 * the active scene changes. The dots run on their own timer from the start, with or without a
 * load.
 */
#include "flow/LoadingManagerNew.h"
#include "game/GameTestSupport.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::LoadingManagerNew;
using gametest::kFrame;

constexpr int kDots = 3;
// Some frame has to land on 0.45, because the first test waits for the text of that value and then
// compares the slider within 1e-5.
constexpr int kTargetSlices = 19; // progress climbs 0.9 / 20 per frame, so p passes 0.45 exactly

struct PercentFixture
{
    PercentFixture()
    {
        runtime.scenes().AddToBuild(
            "Loader",
            [](SceneBuild&)
            {
                GameObject* canvas = GameObject::Create("Canvas");
                canvas->AddComponent<ui::Canvas>();
                auto* m =
                    GameObject::Create("Loader", canvas->transform())->AddComponent<LoadingManagerNew>();
                for (int i = 0; i < kDots; ++i)
                {
                    GameObject* dot = GameObject::Create("Dot", canvas->transform());
                    m->loadingImages.emplace_back(dot->AddComponent<ui::Image>());
                }
                m->loadingBar = GameObject::Create("Bar", canvas->transform())->AddComponent<ui::Slider>();
                m->loadingText = GameObject::Create("Percent", canvas->transform())->AddComponent<ui::Text>();
            });
        runtime.scenes().AddToBuild("Target",
                                    [](SceneBuild& build)
                                    {
                                        // One small object per slice keeps the load going across
                                        // frames instead of finishing at once.
                                        for (int i = 0; i < kTargetSlices; ++i)
                                            build.Slice([] { GameObject::Create("Piece"); });
                                    });
        runtime.scenes().LoadScene("Loader");
        runtime.Step(0.0f);
        // Read after the first step, when the loader scene is up; it belongs to that scene and is
        // not to be used once Target is active.
        manager = LoadingManagerNew::instance.Get();
    }

    // Counts the dots' own active flags, which the dots routine switches.
    int DotsShown() const
    {
        int shown = 0;
        for (const auto& dot : manager->loadingImages)
            shown += dot->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }

    Runtime runtime;
    LoadingManagerNew* manager = nullptr;
};

TEST(LoadingPercent, TextAndSliderFollowTheLoadAndTheSceneActivatesByItself)
{
    PercentFixture f;
    ASSERT_NE(f.manager, nullptr);
    ClassRegistry::Instance().Call(f.manager, "LoadLevel", Json::array({"Target"}));
    ui::Text* text = f.manager->loadingText.Get();
    ASSERT_TRUE(f.runtime.StepUntil([&] { return text->text() == "45 %"; }, 2.0f, kFrame)) << text->text();
    EXPECT_NEAR(f.manager->loadingBar->value(), 0.45f, 1e-5f);
    // Nothing is pressed or called in between: reaching the end of the load is enough.
    ASSERT_TRUE(f.runtime.StepUntil([&] { return f.runtime.scenes().activeScene()->name() == "Target"; },
                                    2.0f, kFrame));
}

// A second LoadLevel replaces the first: the scene activates once, not once per call.
TEST(LoadingPercent, SecondLoadLevelReplacesTheFirst)
{
    PercentFixture f;
    ClassRegistry::Instance().Call(f.manager, "LoadLevel", Json::array({"Target"}));
    // Three frames leave the first load unfinished, so the second call really meets a running one.
    f.runtime.StepFrames(3, kFrame);
    ClassRegistry::Instance().Call(f.manager, "LoadLevel", Json::array({"Target"}));
    ASSERT_TRUE(f.runtime.StepUntil([&] { return f.runtime.scenes().activeScene()->name() == "Target"; },
                                    2.0f, kFrame));
    Scene* target = f.runtime.scenes().activeScene();
    // Sixty frames are far more than a load of 19 slices needs, so a leftover first load would
    // have finished by now. The scene pointer is compared because a second activation would have
    // the same name.
    f.runtime.StepFrames(60, kFrame);
    EXPECT_EQ(f.runtime.scenes().activeScene(), target) << "activated a second time";
    EXPECT_FALSE(f.runtime.scenes().HasPendingWork());
}

// Lists and fields changed through the registry while the routines run are read afresh after
// every wait: a shorter dot list, or no slider and text, neither crash nor stop the load.
TEST(LoadingPercent, FieldsChangedWhileRunningAreReadAfterEveryWait)
{
    PercentFixture f;
    f.runtime.StepFrames(20, kFrame); // the dots routine waits for its first dot
    auto& registry = ClassRegistry::Instance();
    // Empties the list while the routine is waiting to show an element of it; an index kept across
    // the wait would be out of range.
    registry.Set(f.manager, "loadingImages", Json::array());
    registry.Set(f.manager, "loadingBar", nullptr);
    registry.Set(f.manager, "loadingText", nullptr);
    uint64_t mark = Log::LastNumber();
    registry.Call(f.manager, "LoadLevel", Json::array({"Target"}));
    ASSERT_TRUE(f.runtime.StepUntil([&] { return f.runtime.scenes().activeScene()->name() == "Target"; },
                                    2.0f, kFrame));
    EXPECT_FALSE(Log::Contains("failed", mark));
}

TEST(LoadingPercent, PercentTextRoundsToTheNearestWholeNumber)
{
    struct Case
    {
        float p;
        const char* text;
    };
    // 0.994 gives 99.4 and rounds down, 0.996 gives 99.6 and rounds up. 0.125 is exact in binary,
    // so 12.5 is a true tie and shows that halves go up to 13.
    for (Case c : {Case{0.0f, "0 %"}, Case{0.45f, "45 %"}, Case{0.994f, "99 %"}, Case{0.996f, "100 %"},
                   Case{1.0f, "100 %"}, Case{0.125f, "13 %"}})
        EXPECT_EQ(LoadingManagerNew::PercentText(c.p), c.text) << c.p;
}

TEST(LoadingPercent, DotsFillUpEveryHalfSecondAndRestartEveryTwoSeconds)
{
    PercentFixture f;
    // The first run starts 0.02 s after the first frame; sample between the dot times.
    struct Sample
    {
        float at; // s since start
        int shown;
    };
    float elapsed = 0.0f;
    // Before the first run the dots are shown as built. A run then hides them and adds one about
    // every 0.5 s, so 0.8 s shows one and 1.8 s three. Later samples repeat the cycle: 4.3 - 4 =
    // 0.3 gives none, 5.8 - 4 = 1.8 gives three. The samples keep at least 0.2 s from a change, so
    // frame rounding cannot move them across it.
    for (Sample s : {Sample{0.01f, kDots}, Sample{0.3f, 0}, Sample{0.8f, 1}, Sample{1.3f, 2}, Sample{1.8f, 3},
                     Sample{2.3f, 0}, Sample{2.8f, 1}, Sample{4.3f, 0}, Sample{5.8f, 3}})
    {
        while (elapsed < s.at)
        {
            f.runtime.Step(kFrame);
            elapsed += kFrame;
        }
        EXPECT_EQ(f.DotsShown(), s.shown) << "at " << s.at << " s";
    }
}

} // namespace
