/*
 * Loads one JSON document and answers typed reads from it by JSON pointer. Load picks the file and
 * falls back to the defaults; the getters all go through Find, check the stored type and return
 * the caller's fallback when it does not fit. Nothing is converted between types, so a number
 * stored as a string is reported through WarnOnce and not parsed. Set changes the document in
 * memory and leaves the file alone.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/Log.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <limits>

namespace eng
{

namespace
{
// On failure `error` holds the reason and `out` may already hold a parsed value of the wrong kind,
// so callers use `out` only after true.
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
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path beside = program.parent_path() / "config" / "settings.json";
    // The first check of ec covers read_symlink; is_regular_file then reuses the variable. If
    // neither candidate exists, the path beside the program is returned, and Load's error names
    // that one.
    if (!ec && std::filesystem::is_regular_file(beside, ec)) return beside;
    std::filesystem::path installed = std::filesystem::path(MB_INSTALL_CONFIG_DIR) / "settings.json";
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    return beside;
}

bool Settings::Load(const std::filesystem::path& file)
{
    std::filesystem::path chosen = file.empty() ? DefaultFile() : file;
    std::string error;
    nlohmann::json parsed;
    if (ReadJson(chosen, parsed, error))
    {
        mDocument = std::move(parsed);
        mFile = chosen;
        return true;
    }
    Log::Error(fmt::format("Settings: cannot read '{}': {}", chosen.string(), error));
    // The comparison avoids reading the same broken defaults twice. Even when the defaults load,
    // the result is false, because the requested file was not used.
    if (chosen != DefaultFile() && ReadJson(DefaultFile(), parsed, error))
    {
        Log::Warning(fmt::format("Settings: using the defaults in '{}'", DefaultFile().string()));
        mDocument = std::move(parsed);
        mFile = DefaultFile();
    }
    else
    {
        mDocument = nlohmann::json::object();
    }
    return false;
}

void Settings::WarnOnce(std::string_view pointer, std::string_view problem) const
{
    // Keyed by the pointer alone: after one warning about a value, later ones about it stay
    // silent, even for a different problem.
    if (!mWarned.insert(std::string(pointer)).second) return;
    Log::Warning(fmt::format("Settings: '{}' {}", pointer, problem));
}

// A malformed pointer makes json_pointer throw and counts as a missing value. The result points
// into mDocument, so it must not be kept across Set or a new load.
const nlohmann::json* Settings::Find(std::string_view pointer) const
{
    try
    {
        nlohmann::json::json_pointer ptr{std::string(pointer)};
        if (!mDocument.contains(ptr)) return nullptr;
        return &mDocument.at(ptr);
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
    if (value != nullptr) WarnOnce(pointer, "is not a string");
    return std::string(fallback);
}

int Settings::GetInt(std::string_view pointer, int fallback) const
{
    const nlohmann::json* value = Find(pointer);
    // A value written as 3.0 is stored as a float and is refused here, even though it is whole.
    if (value != nullptr && value->is_number_integer())
    {
        // A stored 2^31 must not wrap into a negative count.
        bool fits = value->is_number_unsigned()
                        ? value->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : value->get<int64_t>() >= std::numeric_limits<int>::min() &&
                              value->get<int64_t>() <= std::numeric_limits<int>::max();
        // Each signedness is compared in its own type, so no cast can hide an overflow: 2147483648
        // is stored unsigned, exceeds 2147483647 and gives the fallback.
        if (fits) return value->get<int>();
        WarnOnce(pointer, fmt::format("is {}, outside the 32-bit range; using {}", value->dump(), fallback));
        return fallback;
    }
    if (value != nullptr) WarnOnce(pointer, "is not an integer");
    return fallback;
}

float Settings::GetFloat(std::string_view pointer, float fallback) const
{
    const nlohmann::json* value = Find(pointer);
    if (value != nullptr && value->is_number())
    {
        double number = value->get<double>();
        // The range is checked before narrowing. For example, 1e39 is a finite double but lies
        // above the largest float, about 3.4e38, so the fallback is returned.
        if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max())
            return static_cast<float>(number);
        WarnOnce(pointer, fmt::format("is {}, too large; using {}", value->dump(), fallback));
        return fallback;
    }
    if (value != nullptr) WarnOnce(pointer, "is not a number");
    return fallback;
}

bool Settings::GetBool(std::string_view pointer, bool fallback) const
{
    const nlohmann::json* value = Find(pointer);
    // The numbers 0 and 1 do not count as booleans.
    if (value != nullptr && value->is_boolean()) return value->get<bool>();
    if (value != nullptr) WarnOnce(pointer, "is not true or false");
    return fallback;
}

bool Settings::Set(std::string_view pointer, nlohmann::json value)
{
    try
    {
        // Missing parents are created on the way: setting "/a/b" in an empty document gives an
        // object "a" that holds "b".
        mDocument[nlohmann::json::json_pointer{std::string(pointer)}] = std::move(value);
        return true;
    }
    catch (const std::exception& error)
    {
        // A file whose "/ads" is a number has no place for "/ads/overlay/...".
        WarnOnce(pointer, fmt::format("cannot be set: {}", error.what()));
        return false;
    }
}

} // namespace eng
