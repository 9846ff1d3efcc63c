/*
 * Checks the loaded settings against a table of rules and overwrites the values that break them.
 * ApplySchema looks up each rule's pointer, Breach describes what was expected, and Set stores the
 * fallback. It needs the document to be loaded first, and a later load or Set is not checked
 * again.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{
// Both ends are included. The caller must have checked that the value is a number, because
// get<double> throws for a string.
bool InRange(const nlohmann::json& value, const SettingRule& rule)
{
    double number = value.get<double>();
    return std::isfinite(number) && number >= rule.min && number <= rule.max;
}

// Empty when `value` keeps to `rule`, otherwise what it should have been.
std::string Breach(const nlohmann::json& value, const SettingRule& rule)
{
    switch (rule.type)
    {
    case SettingType::Bool:
        return value.is_boolean() ? "" : "true or false";
    case SettingType::String:
        return value.is_string() ? "" : "a string";
    case SettingType::Int:
        if (value.is_number_integer() && InRange(value, rule)) return "";
        return fmt::format("a whole number from {} to {}", rule.min, rule.max);
    case SettingType::Number:
        if (value.is_number() && InRange(value, rule)) return "";
        return fmt::format("a number from {} to {}", rule.min, rule.max);
    }
    return "";
}
} // namespace

int Settings::ApplySchema(std::span<const SettingRule> rules)
{
    int replaced = 0;
    for (const SettingRule& rule : rules)
    {
        const nlohmann::json* value = Find(rule.pointer);
        if (value == nullptr) continue; // a missing value reads as its reader's own fallback
        std::string expected = Breach(*value, rule);
        if (expected.empty()) continue;
        // The message is built before Set, which overwrites the value being printed. With a range
        // of 1 to 10 and fallback 5, a stored 20 reads "is 20, not a whole number from 1 to 10;
        // using 5".
        WarnOnce(rule.pointer,
                 fmt::format("is {}, not {}; using {}", value->dump(), expected, rule.fallback.dump()));
        Set(rule.pointer, rule.fallback);
        ++replaced;
    }
    return replaced;
}

} // namespace eng
