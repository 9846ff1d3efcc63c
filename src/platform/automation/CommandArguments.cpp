/*
 * Turns the JSON arguments of a driver command into checked C++ values before a handler acts on
 * them. Integers funnel through IntegerIn, which reports a misfit as nullopt; RequireInteger turns
 * that into an error naming the key and the range, and OptionalInteger uses its fallback only when
 * the key is absent.
 */
#include "platform/automation/CommandArguments.h"

#include "platform/engine/Errors.h"

#include <cmath>
#include <fmt/format.h>

namespace eng
{

std::string CommandArguments::RequireString(const Json& command, const char* key)
{
    auto it = command.find(key);
    if (it == command.end() || !it->is_string())
        throw RegistryError(fmt::format("'{}' must be a string", key));
    return it->get<std::string>();
}

std::string CommandArguments::OptionalString(const Json& command, const char* key)
{
    // A value of another type reads as empty, the same as a missing key.
    auto it = command.find(key);
    return (it != command.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

std::optional<int64_t> CommandArguments::IntegerIn(const Json& value, int64_t min, int64_t max)
{
    // The parser keeps non-negative literals as unsigned and negative ones as signed 64-bit
    // values; anything wider arrives as a float and is not an integer here.
    if (value.is_number_unsigned())
    {
        uint64_t n = value.get<uint64_t>();
        // A negative max is tested first, because cast to unsigned -1 would become the largest
        // value and admit every n.
        if (max < 0 || n > static_cast<uint64_t>(max)) return std::nullopt;
        auto signedValue = static_cast<int64_t>(n);
        return signedValue < min ? std::nullopt : std::optional<int64_t>(signedValue);
    }
    // True for unsigned values as well, so the branch above must come first: read as int64_t,
    // 18446744073709551615 would turn into -1.
    if (value.is_number_integer())
    {
        int64_t n = value.get<int64_t>();
        return (n < min || n > max) ? std::nullopt : std::optional<int64_t>(n);
    }
    return std::nullopt;
}

int64_t CommandArguments::RequireInteger(const Json& command, const char* key, int64_t min, int64_t max)
{
    auto it = command.find(key);
    std::optional<int64_t> n = it == command.end() ? std::nullopt : IntegerIn(*it, min, max);
    if (!n) throw RegistryError(fmt::format("'{}' must be an integer from {} to {}", key, min, max));
    return *n;
}

int64_t CommandArguments::OptionalInteger(const Json& command, const char* key, int64_t fallback, int64_t min,
                                          int64_t max)
{
    return command.contains(key) ? RequireInteger(command, key, min, max) : fallback;
}

double CommandArguments::RequireNumber(const Json& command, const char* key, double min, double max)
{
    auto it = command.find(key);
    // The type test must precede get, which throws its own error on a string, and isfinite catches
    // NaN, which passes both range comparisons.
    if (it == command.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
        it->get<double>() < min || it->get<double>() > max)
        throw RegistryError(fmt::format("'{}' must be a number from {:g} to {:g}", key, min, max));
    return it->get<double>();
}

std::optional<double> CommandArguments::OptionalNumber(const Json& command, const char* key, double min,
                                                       double max)
{
    if (!command.contains(key)) return std::nullopt;
    return RequireNumber(command, key, min, max);
}

} // namespace eng
