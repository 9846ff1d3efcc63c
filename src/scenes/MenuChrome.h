#pragma once

// What the three menu screens share: their music and sound players, the currency bar along the
// top (cash, free cash, settings) and the bar's dialogs (free cash, settings, exit), which are
// built last so that they draw above the screen's own panels, the exit question above all.

#include "platform/engine/GameObject.h"

namespace eng
{
class AudioSource;
}

namespace game
{

class CashText;

struct ScreenPlayers
{
    eng::AudioSource* music = nullptr; // "Music": the menu loop
    eng::AudioSource* sound = nullptr; // "Sound": the effects player
};

ScreenPlayers BuildScreenPlayers();

// The bar's strip with its CashText; `withExitButton` adds the quit button (main menu).
CashText* BuildCurrencyBar(eng::Transform* canvas, bool withExitButton);

// The free-cash offer and the settings dialog, then the exit dialog, wired to the bar.
void BuildBarDialogs(CashText* bar, eng::Transform* canvas, const ScreenPlayers& players);
// The exit dialog alone, for screens that must put it above panels of their own.
void BuildExitDialog(CashText* bar, eng::Transform* canvas);

} // namespace game
