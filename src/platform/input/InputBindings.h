#pragma once

namespace eng
{

class InputState;
class Settings;

// Reads the key bindings of the settings file ("/input/axes", "/input/buttons") into the input
// state. A malformed entry is logged and skipped; the built-in bindings stay for what is absent.
void ApplyInputBindings(InputState& input, const Settings& settings);

} // namespace eng
