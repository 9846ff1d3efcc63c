#pragma once

#include "platform/audio/AudioClip.h"

namespace eng
{

// Recipes for the town's sound: the beds a place sounds of and the engine of a passing car. Every
// bed is a circular buffer of filtered noise and short calls, and any slow swell in it runs a whole
// number of cycles over the loop, so each repeats without a seam. Deterministic, like ClipSynth.
class AmbientSynth
{
public:
    static ClipPtr TrafficHum(int sampleRate); // loop, 12 s: low rumble of distant streets, slow swells
    static ClipPtr Wind(int sampleRate);       // loop, 16 s: broad hiss with two gusts
    static ClipPtr Birds(int sampleRate);      // loop, 12 s: chirps and trills over a leafy rustle
    static ClipPtr Water(int sampleRate);      // loop, 8 s: river wash with bubbling
    static ClipPtr CarEngine(int sampleRate);  // loop, 1 s: a car's engine, deeper and smoother than a bike's
};

} // namespace eng
