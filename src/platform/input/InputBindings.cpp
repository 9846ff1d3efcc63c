/*
 * Merges axis and button bindings from the settings into the live input state. Axes and buttons
 * are handled differently. The axis list starts from the bindings in use and is patched by name,
 * while the button list is built from nothing and replaces the whole set. Both go through
 * ReadKeys, which turns key names into key codes, and each finished list is handed to the input
 * state in one call.
 */
#include "platform/input/InputBindings.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

namespace eng
{

namespace
{
// Appends to out while it reads, so after a false return out may hold the keys before the bad one;
// callers drop the whole binding then. An empty list succeeds and adds nothing.
bool ReadKeys(const nlohmann::json& list, std::vector<KeyCode>& out, const std::string& where)
{
    if (!list.is_array())
    {
        Log::Error(fmt::format("Settings: {} must be a list of key names", where));
        return false;
    }
    for (const auto& item : list)
    {
        // None marks both an item that is not a string and a name that is not recognised, so one
        // test covers the two.
        KeyCode key = item.is_string() ? KeyFromName(item.get<std::string>()) : KeyCode::None;
        if (key == KeyCode::None)
        {
            Log::Error(fmt::format("Settings: {} names an unknown key {}", where, item.dump()));
            return false;
        }
        out.push_back(key);
    }
    return true;
}
} // namespace

void ApplyInputBindings(InputState& input, const Settings& settings)
{
    if (const nlohmann::json* axes = settings.Find("/input/axes"); axes != nullptr && axes->is_array())
    {
        std::vector<AxisBinding> bindings = input.axisBindings();
        for (const auto& entry : *axes)
        {
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            {
                Log::Error(fmt::format("Settings: an input axis needs a name: {}", entry.dump()));
                continue;
            }
            // Starts from the defaults of the type: a field left out of the entry takes the
            // default, not the value of the axis it replaces.
            AxisBinding axis;
            axis.name = entry["name"].get<std::string>();
            std::string where = fmt::format("axis '{}'", axis.name);
            // A missing list counts as empty, so an axis may have keys on one side only.
            if (!ReadKeys(entry.value("positive", nlohmann::json::array()), axis.positive, where) ||
                !ReadKeys(entry.value("negative", nlohmann::json::array()), axis.negative, where))
                continue;
            auto number = [&](const char* key, float fallback)
            {
                auto it = entry.find(key);
                // Zero, negative and non-numeric values keep the fallback.
                return (it != entry.end() && it->is_number() && it->get<float>() > 0.0f) ? it->get<float>()
                                                                                         : fallback;
            };
            axis.gravity = number("gravity", axis.gravity);
            axis.sensitivity = number("sensitivity", axis.sensitivity);
            if (entry.contains("snap") && entry["snap"].is_boolean()) axis.snap = entry["snap"].get<bool>();
            bool replaced = false;
            for (AxisBinding& existing : bindings)
            {
                if (existing.name == axis.name)
                {
                    // When two entries share a name, the later one wins.
                    existing = axis;
                    replaced = true;
                }
            }
            if (!replaced) bindings.push_back(axis);
        }
        input.SetAxisBindings(std::move(bindings));
    }
    if (const nlohmann::json* buttons = settings.Find("/input/buttons");
        buttons != nullptr && buttons->is_array())
    {
        std::vector<ButtonBinding> bindings;
        for (const auto& entry : *buttons)
        {
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            {
                Log::Error(fmt::format("Settings: an input button needs a name: {}", entry.dump()));
                continue;
            }
            ButtonBinding button;
            button.name = entry["name"].get<std::string>();
            if (ReadKeys(entry.value("keys", nlohmann::json::array()), button.keys,
                         fmt::format("button '{}'", button.name)))
                bindings.push_back(button);
        }
        // With no usable entry the current buttons stay in force.
        if (!bindings.empty()) input.SetButtonBindings(std::move(bindings));
    }
}

} // namespace eng
