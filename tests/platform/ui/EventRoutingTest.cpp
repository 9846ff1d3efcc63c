#include "UiTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/VideoPlayer.h"

#include <gtest/gtest.h>

namespace uitest
{

// Two overlapping 200x200 buttons at the centre of one canvas; `top` is the later sibling.
struct OverlapFixture : UiFixture
{
    OverlapFixture()
    {
        events = MakeEventSystem();
        canvas = MakeCanvas();
        bottom = MakeButton("Bottom", canvas, {200, 200});
        top = MakeButton("Top", canvas, {200, 200}, {50, 0});
        bottom->onClick.AddListener([this] { ++bottomClicks; });
        top->onClick.AddListener([this] { ++topClicks; });
    }
    Vec2 Overlap() const { return {640.0f + 10.0f, 360.0f}; }
    Vec2 BottomOnly() const { return {640.0f - 50.0f, 360.0f}; }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    Button* bottom = nullptr;
    Button* top = nullptr;
    int bottomClicks = 0;
    int topClicks = 0;
};

TEST(UiEventRouting, TheTopmostWidgetTakesThePointer)
{
    struct Case
    {
        const char* name;
        std::function<void(OverlapFixture&)> arrange;
        int topClicks;
        int bottomClicks;
        const char* onTop; // what a pointer at the overlap reaches (empty: nothing)
    };
    const Case cases[] = {
        {"later sibling on top", [](OverlapFixture&) {}, 1, 0, "Top"},
        {"inactive top lets through", [](OverlapFixture& f) { f.top->gameObject()->SetActive(false); }, 0, 1,
         "Bottom"},
        {"disabled top graphic lets through",
         [](OverlapFixture& f) { f.top->GetComponent<Image>()->SetEnabled(false); }, 0, 1, "Bottom"},
        {"top without raycast target lets through",
         [](OverlapFixture& f) { f.top->GetComponent<Image>()->SetRaycastTarget(false); }, 0, 1, "Bottom"},
        {"non-interactable top swallows", [](OverlapFixture& f) { f.top->SetInteractable(false); }, 0, 0,
         "Top"},
        {"group not blocking lets through",
         [](OverlapFixture& f)
         { f.top->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         0, 1, "Bottom"},
        {"non-interactable group swallows",
         [](OverlapFixture& f) { f.top->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); },
         0, 0, "Top"},
        {"invisible group still blocks",
         [](OverlapFixture& f) { f.top->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.0f); }, 1, 0,
         "Top"},
        {"disabled canvas hides both", [](OverlapFixture& f) { f.canvas->SetEnabled(false); }, 0, 0, ""},
        {"top moved first in the hierarchy goes under",
         [](OverlapFixture& f) { f.top->transform()->SetAsFirstSibling(); }, 0, 1, "Bottom"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OverlapFixture f;
        c.arrange(f);
        GameObject* reached = f.events->WidgetAt(f.Overlap());
        EXPECT_EQ(reached != nullptr ? reached->name() : std::string(), c.onTop);
        f.Click(f.Overlap());
        EXPECT_EQ(f.topClicks, c.topClicks);
        EXPECT_EQ(f.bottomClicks, c.bottomClicks);
    }
}

TEST(UiEventRouting, CanvasSortOrderBeatsHierarchyOrder)
{
    UiFixture f;
    f.MakeEventSystem();
    Canvas* front = f.MakeCanvas("Front", 5);
    Canvas* back = f.MakeCanvas("Back", 0); // built later, but drawn first
    int frontClicks = 0, backClicks = 0;
    f.MakeButton("FrontButton", front, {100, 100})->onClick.AddListener([&] { ++frontClicks; });
    f.MakeButton("BackButton", back, {100, 100})->onClick.AddListener([&] { ++backClicks; });
    f.Click({640, 360});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    std::vector<RaycastHit> hits = f.ui().RaycastAll({640, 360});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->name(), "FrontButton");
    EXPECT_EQ(hits[1].object->name(), "BackButton");

    front->SetSortOrder(-1);
    EXPECT_EQ(f.ui().TopmostAt({640, 360}).object->name(), "BackButton");
}

TEST(UiEventRouting, AClickNeedsTheReleaseOnTheSameButton)
{
    OverlapFixture f;
    int downs = 0, ups = 0;
    f.top->onPointerDown.AddListener([&] { ++downs; });
    f.top->onPointerUp.AddListener([&] { ++ups; });

    // Pressed on the top button, released over the bottom one: no click anywhere, but the
    // pressed button hears its pointer go up.
    f.Down(f.Overlap());
    f.Frame();
    EXPECT_TRUE(f.top->isPressed());
    EXPECT_EQ(downs, 1);
    f.Move(f.BottomOnly());
    f.Frame();
    f.Up(f.BottomOnly());
    f.Frame();
    EXPECT_EQ(f.topClicks + f.bottomClicks, 0);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(f.top->isPressed());

    // Dragged away and back before the release still clicks.
    f.Down(f.Overlap());
    f.Frame();
    f.Move(f.BottomOnly());
    f.Frame();
    f.Move(f.Overlap());
    f.Frame();
    f.Up(f.Overlap());
    f.Frame();
    EXPECT_EQ(f.topClicks, 1);

    // Released on empty screen: nothing.
    f.Down(f.Overlap());
    f.Frame();
    f.Up({10, 10});
    f.Frame();
    EXPECT_EQ(f.topClicks, 1);
}

TEST(UiEventRouting, APressAndReleaseInOneFrameClicks)
{
    OverlapFixture f;
    f.Down(f.Overlap());
    f.Up(f.Overlap());
    f.Frame();
    EXPECT_EQ(f.topClicks, 1);
}

// A finger that went down on the screen before (its event system gone with it) and lifts over a
// button of the new screen clicks nothing: the results screen's buttons must not take the lift of
// a finger that was holding the throttle.
TEST(UiEventRouting, AReleaseWhosePressCameBeforeThisScreenClicksNothing)
{
    OverlapFixture f;
    f.Down(f.Overlap());
    f.Frame();
    f.events->SetEnabled(false);
    EventSystem* next = f.MakeEventSystem();
    f.Frame();
    f.Up(f.Overlap());
    f.Frame();
    EXPECT_EQ(f.topClicks + f.bottomClicks, 0);
    EXPECT_FALSE(f.top->isPressed());

    f.Click(f.Overlap()); // the next tap on the new screen clicks as ever
    EXPECT_EQ(f.topClicks, 1);
    EXPECT_NE(next, nullptr);
}

TEST(UiEventRouting, ALabelOnAButtonPassesThePressToTheButton)
{
    OverlapFixture f;
    RectTransform* label = f.MakeRect("Label", f.top, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label->gameObject()->AddComponent<Text>()->SetText("Play");
    RaycastHit hit = f.ui().TopmostAt(f.Overlap());
    EXPECT_EQ(hit.object, label->gameObject());
    EXPECT_EQ(hit.handler, f.top);
    f.Click(f.Overlap());
    EXPECT_EQ(f.topClicks, 1);
}

TEST(UiEventRouting, AHeldButtonThatGoesAwayReleases)
{
    OverlapFixture f;
    bool held = false;
    f.top->onPointerDown.AddListener([&] { held = true; });
    f.top->onPointerUp.AddListener([&] { held = false; });
    f.Down(f.Overlap());
    f.Frame();
    EXPECT_TRUE(held);
    f.top->gameObject()->SetActive(false);
    EXPECT_FALSE(held);
    f.Up(f.Overlap());
    f.Frame();
    EXPECT_EQ(f.topClicks + f.bottomClicks, 0);
}

// A held button bound to an object of its own scene: the scene changing under the press (a
// level ending with the throttle held) releases it quietly, though its target went first; a
// target that is gone while the scene lives is still a fault worth a warning.
TEST(UiEventRouting, AHeldButtonReleasedByTheScenesTeardownKeepsQuietAboutItsGoneTarget)
{
    enum class Release
    {
        SceneChange,
        PointerUp,
        Deactivated,
    };
    const std::pair<Release, bool> cases[] = {
        {Release::SceneChange, false}, {Release::PointerUp, true}, {Release::Deactivated, true}};
    for (const auto& [release, warns] : cases)
    {
        SCOPED_TRACE(int(release));
        UiFixture f;
        // The target comes first in the scene, so the teardown takes it before the button.
        auto* target = GameObject::Create("Camera")->AddComponent<VideoPlayer>();
        f.MakeEventSystem();
        Button* button = f.MakeButton("Throttle", f.MakeCanvas(), {200, 200});
        button->onPointerUp.AddPersistent(target, "Stop");
        f.runtime.scenes().AddToBuild("Next", [](SceneBuild&) {});
        f.Down({640.0f, 360.0f});
        f.Frame();
        ASSERT_TRUE(button->isPressed());
        const uint64_t mark = Log::LastNumber();
        if (release == Release::SceneChange)
        {
            f.runtime.scenes().LoadScene("Next");
            f.Frame();
            ASSERT_EQ(f.runtime.scenes().activeScene()->name(), "Next");
        }
        else
        {
            Destroy(target->gameObject());
            f.Frame();
            if (release == Release::PointerUp) f.Up({640.0f, 360.0f});
            if (release == Release::Deactivated) button->gameObject()->SetActive(false);
            f.Frame();
            EXPECT_FALSE(button->isPressed());
        }
        EXPECT_EQ(Log::Contains("onPointerUp: the target of 'Stop' is gone", mark), warns);
    }
}

TEST(UiEventRouting, APointerThatGoesDownTwiceReleasesItsFirstPress)
{
    OverlapFixture f;
    int ups = 0;
    f.top->onPointerUp.AddListener([&] { ++ups; });
    f.Down(f.Overlap());
    f.Frame();
    f.Down(f.BottomOnly()); // the up was lost
    f.Frame();
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(f.top->isPressed());
    EXPECT_TRUE(f.bottom->isPressed());
}

TEST(UiEventRouting, NoEventSystemNoRouting)
{
    UiFixture f;
    Canvas* canvas = f.MakeCanvas();
    int clicks = 0;
    f.MakeButton("B", canvas, {100, 100})->onClick.AddListener([&] { ++clicks; });
    f.Click({640, 360});
    EXPECT_EQ(clicks, 0);
}

TEST(UiEventRouting, TheBackKeyIsReportedOncePerPress)
{
    UiFixture f;
    EventSystem* events = f.MakeEventSystem();
    EXPECT_EQ(EventSystem::current(), events);
    f.runtime.input().InjectBack();
    f.Frame();
    EXPECT_TRUE(events->backKeyDown());
    EXPECT_TRUE(events->backKeyPressed());
    EXPECT_FALSE(events->backKeyPressed()); // a second asker in the same frame
    f.Frame();
    EXPECT_FALSE(events->backKeyPressed());

    // Held down across frames, it counts once.
    f.runtime.input().InjectKey(KeyCode::Escape, true);
    f.Frame();
    EXPECT_TRUE(events->backKeyPressed());
    f.Frame();
    EXPECT_FALSE(events->backKeyPressed());
    f.runtime.input().InjectKey(KeyCode::Escape, false);
    f.Frame();
    EXPECT_FALSE(events->backKeyPressed());
}

TEST(UiEventRouting, ListenersFailAloneAndBindingsCallOperationsByName)
{
    OverlapFixture f;
    auto* video = GameObject::Create("Promo")->AddComponent<VideoPlayer>();
    video->SetClip("promo.mp4");
    std::vector<std::string> order;
    f.top->onClick.AddPersistent(video, "Play");
    f.top->onClick.AddPersistent(video, "NoSuchOperation");
    f.top->onClick.AddListener([&] { throw std::runtime_error("listener broke"); });
    f.top->onClick.AddListener([&] { order.push_back("after"); });
    uint64_t mark = Log::LastNumber();

    f.Click(f.Overlap());
    EXPECT_TRUE(video->isPlaying());
    EXPECT_EQ(order, std::vector<std::string>{"after"});
    EXPECT_TRUE(Log::Contains("listener broke", mark));
    EXPECT_TRUE(Log::Contains("NoSuchOperation", mark));

    // A binding whose target is gone is skipped with a warning.
    Destroy(video->gameObject());
    mark = Log::LastNumber();
    f.Click(f.Overlap());
    EXPECT_TRUE(Log::Contains("target of 'Play' is gone", mark));
    EXPECT_EQ(order.size(), 2u);

    // Removing code listeners keeps the scene's bindings.
    f.top->onClick.RemoveAllListeners();
    EXPECT_EQ(f.top->onClick.listenerCount(), 0u);
    EXPECT_EQ(f.top->onClick.persistentCalls().size(), 2u);
}

} // namespace uitest
