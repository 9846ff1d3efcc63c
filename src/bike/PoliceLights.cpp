/*
 * Runs a timed pattern of red and blue lights together with a siren. Awake gives the siren a
 * random clip and starts it; from then on Update calls RunPattern or SwitchOff each time,
 * depending on activeLight. timer and lightNum carry the pattern from one frame to the next, and
 * SwitchOff leaves both alone, so a pattern switched back on resumes at the tick where it stopped.
 */
#include "bike/PoliceLights.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Light.h"

namespace game
{

namespace
{
constexpr int kPatternTicks = 12;
}

void PoliceLights::GiveRandomClip(eng::AudioSource& siren)
{
    if (policeAudioClips.empty()) return;
    int pick = eng::Random::For("police").Range(0, static_cast<int>(policeAudioClips.size()));
    siren.SetClip(policeAudioClips[static_cast<size_t>(pick)]);
}

void PoliceLights::Awake()
{
    eng::AudioSource* siren = policeAudioSource.Get();
    if (siren == nullptr || policeAudioClips.empty()) return;
    GiveRandomClip(*siren);
    siren->Play();
}

void PoliceLights::SetLights(const std::vector<eng::Ref<eng::Light>>& lights, bool on)
{
    for (const eng::Ref<eng::Light>& light : lights)
        if (eng::Light* l = light.Get()) l->SetEnabled(on);
}

void PoliceLights::SwitchOff()
{
    // SwitchOff runs on every update while activeLight is clear; the mute test keeps the clip from
    // being drawn again each time.
    if (eng::AudioSource* siren = policeAudioSource.Get(); siren != nullptr && !siren->mute())
    {
        // A fresh clip for the next time it sounds; an empty list only mutes.
        GiveRandomClip(*siren);
        siren->SetMute(true);
    }
    SetLights(RedLights, false);
    SetLights(BlueLights, false);
}

void PoliceLights::RunPattern()
{
    // At the default 20 ticks per second timer loses 1 in 0.05 s, so twelve ticks take 0.6 s.
    // MoveTowards stops exactly at its goal, which is why the comparison with 0 below holds. One
    // call advances one tick at most, however long the frame was.
    timer = eng::Mathf::MoveTowards(timer, 0.0f, eng::Time::deltaTime() * time);
    if (timer == 0.0f)
    {
        timer = 1.0f;
        lightNum = lightNum >= kPatternTicks ? 1 : lightNum + 1;
    }
    if (eng::AudioSource* siren = policeAudioSource.Get())
    {
        siren->SetMute(false);
        // Restarts a siren that has stopped or run out, provided it has a clip.
        if (!siren->isPlaying() && siren->clip()) siren->Play();
    }
    switch (lightNum)
    {
    case 1:
    case 3:
        SetLights(RedLights, true);
        SetLights(BlueLights, false);
        break;
    case 5:
    case 7:
        SetLights(BlueLights, true);
        SetLights(RedLights, false);
        break;
    case 2:
    case 4:
    case 6:
    case 8:
        SetLights(RedLights, false);
        SetLights(BlueLights, false);
        break;
    default:
        break; // 9..12: the pause, lights as they were (off)
    }
}

void PoliceLights::Update()
{
    if (activeLight)
        RunPattern();
    else
        SwitchOff();
}

void PoliceLights::Bind(eng::Binder<PoliceLights>& b)
{
    b.MB_FIELD(activeLight)
        .MB_FIELD(time)
        .MB_FIELD(policeAudioSource)
        .MB_FIELD(policeAudioClips)
        .MB_FIELD(RedLights)
        .MB_FIELD(BlueLights)
        .MB_FIELD(timer)
        .MB_FIELD(lightNum, eng::FieldLimits::Between(0, kPatternTicks));
}

REGISTER_CLASS(PoliceLights, eng::Behaviour);

} // namespace game
