#include "bike/PoliceLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/render/Light.h"

#include <gtest/gtest.h>
#include <string>

using game::PoliceLights;

namespace
{
// A police light bar: two red and two blue lights and a siren, built with `activeLight` as given.
struct LightBar
{
    explicit LightBar(bool active, bool withClips = true)
    {
        runtime.scenes().AddToBuild(
            "Bar",
            [=, this](eng::SceneBuild& build)
            {
                build.Slice(
                    [=, this]
                    {
                        auto* o = eng::GameObject::Create("Police");
                        siren = o->AddComponent<eng::AudioSource>();
                        siren->SetLoop(true);
                        lights = o->AddComponent<PoliceLights>();
                        lights->activeLight = active;
                        lights->policeAudioSource = siren;
                        if (withClips) lights->policeAudioClips = {eng::ClipLibrary::Builtin().Get("siren")};
                        for (auto* list : {&lights->RedLights, &lights->BlueLights})
                            for (int i = 0; i < 2; ++i)
                                list->emplace_back(eng::GameObject::Create("Lamp", o->transform())
                                                       ->AddComponent<eng::Light>());
                    });
            });
        runtime.scenes().LoadScene(0);
        runtime.Step(0.0f);
    }

    // "R" red on, "B" blue on, "-" all dark (anything else is a fault).
    std::string Shown() const
    {
        bool red = lights->RedLights[0]->enabled() && lights->RedLights[1]->enabled();
        bool blue = lights->BlueLights[0]->enabled() && lights->BlueLights[1]->enabled();
        bool anyRed = lights->RedLights[0]->enabled() || lights->RedLights[1]->enabled();
        bool anyBlue = lights->BlueLights[0]->enabled() || lights->BlueLights[1]->enabled();
        if (red && !anyBlue) return "R";
        if (blue && !anyRed) return "B";
        if (!anyRed && !anyBlue) return "-";
        return "?";
    }

    eng::Runtime runtime;
    PoliceLights* lights = nullptr;
    eng::AudioSource* siren = nullptr;
};
} // namespace

TEST(PoliceLights, FlashesRedRedBlueBlueThenPausesEveryZeroPointSixSeconds)
{
    LightBar bar(true);
    // One frame per tick at 20 ticks a second: the pattern of 12 ticks, twice.
    std::string shown;
    for (int frame = 0; frame < 24; ++frame)
    {
        bar.runtime.Step(0.05f);
        shown += bar.Shown();
    }
    EXPECT_EQ(shown, "R-R-B-B-----R-R-B-B-----");
    EXPECT_TRUE(bar.siren->isPlaying());
    EXPECT_FALSE(bar.siren->mute());

    // Slower frames: a tick lasts 0.05 s whatever the frame time.
    LightBar slow(true);
    int redFrames = 0;
    for (int frame = 0; frame < 60; ++frame) // 0.6 s at 100 frames a second
    {
        slow.runtime.Step(0.01f);
        redFrames += slow.Shown() == "R" ? 1 : 0;
    }
    EXPECT_NEAR(redFrames, 10, 2); // two ticks of red in one cycle
}

TEST(PoliceLights, SwitchedOffMidFlashGoesDarkAndMutesInTheSameFrame)
{
    LightBar bar(true);
    bar.runtime.Step(0.05f);
    ASSERT_EQ(bar.Shown(), "R");
    // The bike camera's light switch writes the field.
    bar.lights->activeLight = false;
    bar.runtime.Step(0.05f);
    EXPECT_EQ(bar.Shown(), "-");
    EXPECT_TRUE(bar.siren->mute());
    EXPECT_TRUE(bar.siren->clip());
    // And on again: the siren sounds and the pattern resumes.
    bar.lights->activeLight = true;
    bar.runtime.Step(0.05f);
    EXPECT_FALSE(bar.siren->mute());
    EXPECT_TRUE(bar.siren->isPlaying());
}

TEST(PoliceLights, StartsDarkAndSilentWhenBuiltOffAndAnEmptyClipListOnlyMutes)
{
    LightBar off(false);
    off.runtime.Step(0.05f);
    EXPECT_EQ(off.Shown(), "-");
    EXPECT_TRUE(off.siren->mute());

    LightBar noClips(true, false);
    noClips.runtime.Step(0.05f);
    EXPECT_FALSE(noClips.siren->isPlaying());
    noClips.lights->activeLight = false;
    noClips.runtime.Step(0.05f); // choosing from no clips would fail here
    EXPECT_TRUE(noClips.siren->mute());
    EXPECT_EQ(noClips.Shown(), "-");
}
