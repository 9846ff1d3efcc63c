#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace eng
{

enum class SettingType
{
    Bool,
    Int,    // a whole number within [min, max]
    Number, // a finite number within [min, max]
    String,
};

// One row of a settings schema: where the value is, what it must be, and what replaces it.
struct SettingRule
{
    std::string_view pointer;
    SettingType type;
    double min = 0;
    double max = 0;
    nlohmann::json fallback;
};

// The settings file: committed defaults, or a file given with --settings that replaces them.
// Values are read by JSON pointer ("/ads/admob/appId"); a missing or mistyped value logs a
// warning once and reads as the given fallback.
class Settings
{
public:
    Settings();
    // Loads `file`, or the committed defaults when empty. A broken file logs an error and falls
    // back to the defaults (a broken defaults file gives an empty document).
    bool Load(const std::filesystem::path& file);
    void LoadFromJson(nlohmann::json document) { mDocument = std::move(document); }
    // Replaces each value that breaks its rule by the rule's fallback with one warning line, so
    // every later read is in range; missing values stay missing. Returns the number replaced.
    int ApplySchema(std::span<const SettingRule> rules);

    std::string GetString(std::string_view pointer, std::string_view fallback = "") const;
    int GetInt(std::string_view pointer, int fallback = 0) const;
    float GetFloat(std::string_view pointer, float fallback = 0.0f) const;
    bool GetBool(std::string_view pointer, bool fallback = false) const;
    const nlohmann::json* Find(std::string_view pointer) const;
    bool Has(std::string_view pointer) const { return Find(pointer) != nullptr; }
    // Overrides one value (the command line and the automation driver use this). False, with a
    // warning, when the document has no place for it (a parent that is not an object).
    bool Set(std::string_view pointer, nlohmann::json value);

    const nlohmann::json& document() const { return mDocument; }
    const std::filesystem::path& file() const { return mFile; }
    // The committed defaults: "config/settings.json" beside the program, else the install
    // location (<prefix>/share/motorbike/settings.json).
    static std::filesystem::path DefaultFile();

private:
    void WarnOnce(std::string_view pointer, std::string_view problem) const;

    nlohmann::json mDocument = nlohmann::json::object();
    std::filesystem::path mFile;
    mutable std::unordered_set<std::string> mWarned;
};

} // namespace eng
