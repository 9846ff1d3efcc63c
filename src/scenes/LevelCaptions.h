#pragma once

#include <string>
#include <string_view>

namespace game
{

// Every fixed caption of the level's HUD, pause, exit, tutorial and results screens, by key,
// from one table (LevelCaptions.cpp). An unknown key is logged and shown as the key itself.
std::string LevelCaption(std::string_view key);

} // namespace game
