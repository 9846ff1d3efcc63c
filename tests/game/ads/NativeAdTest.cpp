#include "AdsTestSupport.h"

#include "ads/AdmobNativeAd.h"
#include "platform/engine/Registry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace
{

using adstest::AdsWorld;
using adstest::kFrame;

// Two clearly different colours, so a star's material shows whether it was painted active or
// inactive.
const eng::Color kActive{1.0f, 0.8f, 0.0f, 1.0f};
const eng::Color kInactive{0.2f, 0.2f, 0.2f, 1.0f};

// A billboard with an icon, two image panels, the three labels and five stars, in the ad test
// scene; the native fill is set before the billboard starts.
struct Billboard
{
    // Creates no objects yet, which leaves the test free to set up the SDK before calling Build.
    explicit Billboard(AdsWorld& world) : world(world) {}

    // The component is added first and its fields are filled afterwards. That works because no
    // frame is stepped in here: the load is answered only in frames the test runs later, when all
    // the targets are assigned.
    game::AdmobNativeAd* Build(int starCount = 5)
    {
        eng::GameObject* root = eng::GameObject::Create("Billboard");
        ad = root->AddComponent<game::AdmobNativeAd>();
        ad->StarActiveColor = kActive;
        ad->StarInactiveColor = kInactive;
        ad->IconRenderer = eng::CreatePrimitive(eng::PrimitiveType::Cube, "Icon", root->transform())
                               ->GetComponent<eng::MeshRenderer>();
        // Two panels, so the tests can tell a panel that receives an image from one that does not.
        for (const char* name : {"Image", "Image2"})
            ad->ArrayTexture.emplace_back(
                eng::CreatePrimitive(eng::PrimitiveType::Cube, name, root->transform()));
        ad->Title = eng::GameObject::Create("Title", root->transform())->AddComponent<eng::ui::Text>();
        ad->ButtonTitle =
            eng::GameObject::Create("ButtonTitle", root->transform())->AddComponent<eng::ui::Text>();
        ad->Store = eng::GameObject::Create("Store", root->transform())->AddComponent<eng::ui::Text>();
        // Stars are stored in creation order, and the tests rely on that index when they compare
        // with the rating.
        for (int i = 0; i < starCount; ++i)
            ad->Stars.emplace_back(eng::CreatePrimitive(eng::PrimitiveType::Cube, "Star", root->transform())
                                       ->GetComponent<eng::MeshRenderer>());
        return ad;
    }

    // The service of the world's own runtime, so fill and content set here are what the
    // billboard's load is answered with.
    eng::AdmobSdk& sdk() { return world.runtime.Service<eng::AdmobSdk>(); }

    // Frames until the load (latency 0.1 s) has been answered.
    void Settle() { world.runtime.StepFrames(20, kFrame); }

    // Held by reference: the world has to be declared before the billboard and outlive it.
    AdsWorld& world;
    // Null until Build; the scene object owns the component, not this struct.
    game::AdmobNativeAd* ad = nullptr;
};

TEST(NativeAd, LoadedAdFillsTheBillboard)
{
    AdsWorld world;
    Billboard board(world);
    board.sdk().SetNativeFill(true, 0.1f);
    board.sdk().nativeContent().headline = "Dune Racer";
    board.sdk().nativeContent().callToAction = "Get";
    board.sdk().nativeContent().store = "App Store";
    game::AdmobNativeAd* ad = board.Build();
    // Building alone loads nothing; the flag may turn true only once frames have run.
    EXPECT_FALSE(ad->unifiedNativeAdLoaded);
    board.Settle();

    ASSERT_TRUE(ad->unifiedNativeAdLoaded);
    EXPECT_TRUE(board.sdk().initialized());
    EXPECT_EQ(ad->Title->text(), "Dune Racer");
    EXPECT_EQ(ad->ButtonTitle->text(), "Get");
    EXPECT_EQ(ad->Store->text(), "App Store");

    const eng::Material& icon = ad->IconRenderer->material();
    EXPECT_EQ(icon.texture, eng::AdmobSdk::kNativeIconTexture);
    EXPECT_TRUE(icon.unlit);
    const eng::Material& first = ad->ArrayTexture[0]->GetComponent<eng::MeshRenderer>()->material();
    EXPECT_EQ(first.texture, eng::AdmobSdk::NativeImageTexture(0));
    // Only the first panel is given an image; the second stays untextured but is still registered
    // as clickable below.
    EXPECT_TRUE(ad->ArrayTexture[1]->GetComponent<eng::MeshRenderer>()->material().texture.empty());

    // The textures the materials name exist, with pixels, in the render system.
    auto& render = world.runtime.Service<eng::RenderSystem>();
    EXPECT_TRUE(render.FindTexture(icon.texture));
    EXPECT_TRUE(render.FindTexture(first.texture));

    // Both image objects were handed to the SDK as the ad's clickable objects.
    ASSERT_NE(ad->nativeAd(), nullptr);
    ASSERT_EQ(ad->nativeAd()->imageGameObjects().size(), 2u);
    EXPECT_EQ(ad->nativeAd()->imageGameObjects()[1].Get(), ad->ArrayTexture[1].Get());
}

TEST(NativeAd, StarsFollowTheRating)
{
    // Star i is active when i <= rating; 0 or less hides every star.
    const struct
    {
        double rating;
        int stars;
        std::vector<int> expected; // 1 active, 0 inactive, -1 hidden
    } cases[] = {
        {0.0, 5, {-1, -1, -1, -1, -1}}, {-2.0, 5, {-1, -1, -1, -1, -1}},
        {0.5, 5, {1, 0, 0, 0, 0}},      {3.0, 5, {1, 1, 1, 1, 0}},
        {3.9, 5, {1, 1, 1, 1, 0}},      {4.5, 5, {1, 1, 1, 1, 1}},
        {5.0, 5, {1, 1, 1, 1, 1}},      {2.0, 3, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rating);
        AdsWorld world;
        Billboard board(world);
        board.sdk().SetNativeFill(true, 0.1f);
        board.sdk().nativeContent().starRating = c.rating;
        game::AdmobNativeAd* ad = board.Build(c.stars);
        board.Settle();
        ASSERT_TRUE(ad->unifiedNativeAdLoaded);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            eng::MeshRenderer* star = ad->Stars[i].Get();
            // A hidden star's colour does not matter, so only its active state is checked.
            if (c.expected[i] < 0)
            {
                EXPECT_FALSE(star->gameObject()->activeSelf());
                continue;
            }
            EXPECT_TRUE(star->gameObject()->activeSelf());
            EXPECT_EQ(star->material().color, c.expected[i] == 1 ? kActive : kInactive);
        }
    }
}

// A rating of 0 hides every star, so the next positive rating has to switch the objects back on as
// well as recolour them. With 1.0, indexes 0 and 1 are active and index 2 is visible but inactive.
TEST(NativeAd, ALaterRatingShowsStarsHiddenByAnEarlierOne)
{
    AdsWorld world;
    Billboard board(world);
    game::AdmobNativeAd* ad = board.Build();
    ad->ColourStars(0.0);
    ad->ColourStars(1.0);
    EXPECT_TRUE(ad->Stars[0]->gameObject()->activeSelf());
    EXPECT_EQ(ad->Stars[1]->material().color, kActive);
    EXPECT_EQ(ad->Stars[2]->material().color, kInactive);
}

TEST(NativeAd, FailedLoadWritesTheAdDebugLogOnlyWhenDebugging)
{
    for (bool debug : {true, false})
    {
        SCOPED_TRACE(debug);
        AdsWorld world;
        Billboard board(world);
        board.sdk().SetNativeFill(false, 0.1f, "Request Error: No fill.");
        game::AdmobNativeAd* ad = board.Build();
        // Set before Settle, because the failure is reported during those frames.
        ad->isDebug = debug;
        // Drops whatever the scene's start-up wrote, so the lines read below come from the load.
        world.ClearDebugLines();
        board.Settle();

        EXPECT_FALSE(ad->unifiedNativeAdLoaded);
        EXPECT_TRUE(ad->Title->text().empty());
        std::vector<std::string> lines = world.DebugLines();
        // The expected line is a fixed prefix followed by the error text given to SetNativeFill.
        bool logged = std::find(lines.begin(), lines.end(),
                                "Native ad failed to load: Request Error: No fill.") != lines.end();
        // Comparing with the flag covers both directions: the line must appear when debugging and
        // must be absent otherwise.
        EXPECT_EQ(logged, debug);
    }
}

TEST(NativeAd, ClickWritesTheEngineLogAndTheDebugFlagReadsByName)
{
    AdsWorld world;
    Billboard board(world);
    game::AdmobNativeAd* ad = board.Build();
    // Marks the log position so that only entries made by the click are searched.
    uint64_t mark = eng::Log::LastNumber();
    auto& registry = eng::ClassRegistry::Instance();
    registry.Call(ad, "OnClick", nlohmann::json::array());
    EXPECT_TRUE(eng::Log::Contains("Bilboard Button Clicked", mark));
    // Neither the test nor Build sets isDebug, so this also pins its initial value to true.
    EXPECT_EQ(registry.Get(ad, "isDebug"), true);
}

} // namespace
