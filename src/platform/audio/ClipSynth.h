#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>

namespace eng
{

// Tuning of one engine layer. Every frequency is a whole number of hertz and the layer lasts exactly
// one second, so every partial completes a whole number of cycles and the loop point is seamless.
struct EngineLayerSettings
{
    int fundamentalHz = 110;   // firing fundamental at pitch 1; the strongest partial
    int partials = 12;         // harmonics of the fundamental, 1..48
    float rolloff = 1.0f;      // partial n has amplitude n^-rolloff (before jitter)
    int firingHz = 55;         // rate of the uneven-firing throb, 0 for none
    float firingDepth = 0.4f;  // 0..1 depth of that throb
    int beatHz = 1;            // detune of a shadow copy of partials 2..4, gives a slow beat
    float noiseGain = 0.05f;   // intake and exhaust hiss, relative to the fundamental
    float noiseCentreHz = 900; // centre of the hiss band
    uint32_t seed = 1;         // phase and jitter seed
};

// Recipes for the engine layers and the one-shot and looping effects. Each call is deterministic:
// the same sample rate gives the same samples on every machine. Looping clips are rendered into a
// circular buffer (see SynthBuffer) or from whole-cycle partials only.
class ClipSynth
{
public:
    static EngineLayerSettings EngineLow();
    static EngineLayerSettings EngineMid();
    static EngineLayerSettings EngineHigh();
    static ClipPtr EngineLayer(std::string name, const EngineLayerSettings& settings, int sampleRate);

    static ClipPtr Impact(int sampleRate);     // one-shot crash thump with a metallic clank, 0.7 s
    static ClipPtr GearChange(int sampleRate); // one-shot clutch clunk, 0.25 s
    static ClipPtr Nitro(int sampleRate);      // loop, roaring whoosh, 2 s
    static ClipPtr Skid(int sampleRate);       // loop, tyre squeal, 1 s
    static ClipPtr Rolling(int sampleRate);    // loop, tyres on tarmac, 2 s
    static ClipPtr Click(int sampleRate);      // one-shot UI tick, 0.06 s
    static ClipPtr Warning(int sampleRate);    // one-shot double beep, 0.7 s
    static ClipPtr Siren(int sampleRate);      // loop, police wail, 2 s (one sweep up and down)
};

} // namespace eng
