#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace eng
{

// Readers for the arguments of a driver command. A value that is missing, of the wrong type,
// or that the target cannot represent (4294967296 for a 32-bit field, 1e308 seconds) throws a
// RegistryError naming the key, so the handler answers an error and changes nothing.
class CommandArguments
{
public:
    using Json = nlohmann::json;

    static std::string RequireString(const Json& command, const char* key);
    static std::string OptionalString(const Json& command, const char* key);

    // An integer literal (not 2.0) in [min, max].
    static int64_t RequireInteger(const Json& command, const char* key, int64_t min, int64_t max);
    static int64_t OptionalInteger(const Json& command, const char* key, int64_t fallback, int64_t min,
                                   int64_t max);

    // Any finite number in [min, max].
    static double RequireNumber(const Json& command, const char* key, double min, double max);
    static std::optional<double> OptionalNumber(const Json& command, const char* key, double min, double max);

    // The integer in `value` when it lies in [min, max]; nullopt for anything else.
    static std::optional<int64_t> IntegerIn(const Json& value, int64_t min, int64_t max);
};

} // namespace eng
