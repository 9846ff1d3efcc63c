#include "platform/engine/Settings.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>
#include <fstream>

namespace eng
{

namespace
{
bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error)
{
    std::ifstream in(file);
    if (!in)
    {
        error = "cannot open the file";
        return false;
    }
    try
    {
        out = nlohmann::json::parse(in);
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
    if (!out.is_object())
    {
        error = "the top level is not a JSON object";
        return false;
    }
    return true;
}
} // namespace

Settings::Settings() = default;

std::filesystem::path Settings::DefaultFile()
{
    return MB_DEFAULT_SETTINGS;
}

bool Settings::Load(const std::filesystem::path& file)
{
    std::filesystem::path chosen = file.empty() ? DefaultFile() : file;
    std::string error;
    nlohmann::json parsed;
    if (ReadJson(chosen, parsed, error))
    {
        document_ = std::move(parsed);
        file_ = chosen;
        return true;
    }
    Log::Error(fmt::format("Settings: cannot read '{}': {}", chosen.string(), error));
    if (chosen != DefaultFile() && ReadJson(DefaultFile(), parsed, error))
    {
        Log::Warning(fmt::format("Settings: using the defaults in '{}'", DefaultFile().string()));
        document_ = std::move(parsed);
        file_ = DefaultFile();
    }
    else
    {
        document_ = nlohmann::json::object();
    }
    return false;
}

const nlohmann::json* Settings::Find(std::string_view pointer) const
{
    try
    {
        nlohmann::json::json_pointer ptr{std::string(pointer)};
        if (!document_.contains(ptr)) return nullptr;
        return &document_.at(ptr);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

std::string Settings::GetString(std::string_view pointer, std::string_view fallback) const
{
    const nlohmann::json* value = Find(pointer);
    if (value != nullptr && value->is_string()) return value->get<std::string>();
    if (value != nullptr) Log::Warning(fmt::format("Settings: '{}' is not a string", pointer));
    return std::string(fallback);
}

int Settings::GetInt(std::string_view pointer, int fallback) const
{
    const nlohmann::json* value = Find(pointer);
    if (value != nullptr && value->is_number_integer()) return value->get<int>();
    if (value != nullptr) Log::Warning(fmt::format("Settings: '{}' is not an integer", pointer));
    return fallback;
}

float Settings::GetFloat(std::string_view pointer, float fallback) const
{
    const nlohmann::json* value = Find(pointer);
    if (value != nullptr && value->is_number()) return value->get<float>();
    if (value != nullptr) Log::Warning(fmt::format("Settings: '{}' is not a number", pointer));
    return fallback;
}

bool Settings::GetBool(std::string_view pointer, bool fallback) const
{
    const nlohmann::json* value = Find(pointer);
    if (value != nullptr && value->is_boolean()) return value->get<bool>();
    if (value != nullptr) Log::Warning(fmt::format("Settings: '{}' is not true or false", pointer));
    return fallback;
}

void Settings::Set(std::string_view pointer, nlohmann::json value)
{
    document_[nlohmann::json::json_pointer{std::string(pointer)}] = std::move(value);
}

} // namespace eng
