#include "game/GameTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

using gametest::Game;

// The overview of the level and of the bike switch is drawn at Medium and High quality only, in
// the left-middle rectangle over the main view; each bike's mirror camera draws into its texture.
TEST(ExtraViews, OverviewFollowsTheQualityAndMirrorsDrawIntoTheirTextures)
{
    for (const char* scene : {"Game Play", "Bike Switch"})
    {
        SCOPED_TRACE(scene);
        eng::QualitySettings::SetQualityLevel(1);
        Game g;
        g.Open(scene);
        g.Advance(0.5f);
        auto* overview = g.Get<eng::Camera>("/Overview Camera");
        ASSERT_NE(overview, nullptr);
        EXPECT_TRUE(overview->enabled());
        EXPECT_GT(overview->depth(), eng::Camera::main()->depth());
        EXPECT_LT(overview->rect().x + overview->rect().width, 0.3f);
        eng::RenderSystem& render = g.runtime.Service<eng::RenderSystem>();
        render.RenderNow();
        const eng::RenderFrame& frame = render.lastFrame();
        bool mirror = false, pictureInPicture = false;
        for (const eng::CameraDesc& view : frame.views)
        {
            if (view.target)
                mirror = true;
            else
                pictureInPicture = view.viewport.width < 0.3f;
        }
        EXPECT_TRUE(mirror);
        EXPECT_TRUE(pictureInPicture);

        eng::QualitySettings::SetQualityLevel(0);
        g.Advance(0.1f);
        EXPECT_FALSE(overview->enabled());
        eng::QualitySettings::SetQualityLevel(2);
        g.Advance(0.1f);
        EXPECT_TRUE(overview->enabled());
        eng::QualitySettings::SetQualityLevel(1);
    }
}
