#pragma once

// Small steps every menu screen repeats: the cash label texts, the music and sound switches,
// the dialog pop and the calls out to the loading window and the ad sequencer.

#include "platform/engine/GameObject.h"

#include <string>
#include <string_view>

namespace game
{

// "1234 Xp's": the screens' own cash and price labels.
std::string XpText(int amount);
// The screen's player object is active only while the profile's switch `key` reads 0.
void ApplyPlayerSwitch(eng::GameObject* player, std::string_view key);
// The pop of a dialog: a punch of its first child's scale by `amount` on x and y over `duration`.
void PunchFirstChild(eng::GameObject* dialog, float amount, float duration = 1.0f);
// LoadingManager.LoadLevel on the scene's loading window; logged when the scene has none.
void LoadThroughWindow(std::string_view scene, std::string_view unloadScene);
// AdsLoader.HideBanner when the sequencer is there.
void HideBannerAd();
// Shows an object when it exists.
void Show(eng::GameObject* object, bool shown);
// The store's page of `packageId`: the store address setting followed by the identifier.
std::string StorePageAddress(std::string_view packageId);
// Opens an address through the device's open-address service.
void OpenAddressOf(std::string_view address);

} // namespace game
