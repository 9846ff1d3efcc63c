#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng
{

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
    void LoadFromJson(nlohmann::json document) { document_ = std::move(document); }

    std::string GetString(std::string_view pointer, std::string_view fallback = "") const;
    int GetInt(std::string_view pointer, int fallback = 0) const;
    float GetFloat(std::string_view pointer, float fallback = 0.0f) const;
    bool GetBool(std::string_view pointer, bool fallback = false) const;
    const nlohmann::json* Find(std::string_view pointer) const;
    bool Has(std::string_view pointer) const { return Find(pointer) != nullptr; }
    // Overrides one value (the command line and the automation driver use this).
    void Set(std::string_view pointer, nlohmann::json value);

    const nlohmann::json& document() const { return document_; }
    const std::filesystem::path& file() const { return file_; }
    static std::filesystem::path DefaultFile();

private:
    nlohmann::json document_ = nlohmann::json::object();
    std::filesystem::path file_;
};

} // namespace eng
