#pragma once

// The device and engine calls the level's scripts make, in one place: master volume, keeping
// the screen awake, the store page and the ad sequencer (which may be missing in a bare scene).

#include <string>

namespace game
{

class AdsLoader;

// Master volume of the current runtime.
void SetMasterVolume(float volume);
void KeepScreenOn();
// Opens this app's store page: the setting /store/appAddress followed by the package id.
void OpenStorePage();
// The scene's ad sequencer, or null (logged once per caller tag) when there is none.
AdsLoader* Ads(const char* caller);
// Whether the profile's "Sound" switch silences the effects (1 = off).
bool EffectsMuted();
// The active scene's name ("" when none).
std::string ActiveSceneName();

} // namespace game
