#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <vector>

namespace eng
{
class AudioSource;
class Light;
} // namespace eng

namespace game
{

// Flashing red and blue lights with a siren. The bike camera's light switch (key E) writes
// `activeLight`; while it is set the lights run their pattern (red, off, red, off, blue, off,
// blue, off, then a pause of four ticks) and the siren plays, while it is clear every light is
// dark and the siren is muted.
class PoliceLights : public eng::Behaviour
{
public:
    bool activeLight = true;                      // lights and siren on
    float time = 20.0f;                           // flash ticks per second
    eng::Ref<eng::AudioSource> policeAudioSource; // the siren
    std::vector<eng::ClipPtr> policeAudioClips;   // siren sounds, one chosen at random
    std::vector<eng::Ref<eng::Light>> RedLights;
    std::vector<eng::Ref<eng::Light>> BlueLights;
    float timer = 0.0f; // 1 at a tick's start, down to 0
    int lightNum = 0;   // tick of the pattern, 1..12

    void Awake() override;
    void Update() override;

    static void Bind(eng::Binder<PoliceLights>& b);

private:
    void GiveRandomClip(eng::AudioSource& siren);
    void SwitchOff();
    void RunPattern();
    static void SetLights(const std::vector<eng::Ref<eng::Light>>& lights, bool on);
};

} // namespace game
