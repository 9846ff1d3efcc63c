#pragma once

#include "platform/engine/Settings.h"

#include <span>

namespace app
{

// The game's settings keys with their type, range and default; a value outside its row is
// replaced by the default (with one warning) before anything reads it.
std::span<const eng::SettingRule> GameSettingsSchema();

} // namespace app
