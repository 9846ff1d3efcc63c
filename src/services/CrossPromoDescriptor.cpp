/*
 * Turns the promotion descriptor's JSON text into a CrossPromoDescriptor. The helpers throw on a
 * value of the wrong kind, and Parse catches that, logs it and returns nothing, so the caller gets
 * a whole descriptor or none. Missing texts are filled with defaults, and a badly formed package
 * id costs only a warning.
 */
#include "services/CrossPromoDescriptor.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace game
{

namespace
{

using Json = nlohmann::json;

int32_t ReadVersion(const Json& document)
{
    const Json* version = document.contains("Version") ? &document["Version"] : nullptr;
    if (version == nullptr || !version->is_number()) throw std::runtime_error("\"Version\" is not a number");
    if (version->is_number_float())
    {
        const double value = version->get<double>();
        // The range is checked before the cast, because converting a double that does not fit an
        // int32_t is undefined. 3.0 passes as 3, while 3.5 is refused.
        if (!std::isfinite(value) || std::floor(value) != value || value < INT32_MIN || value > INT32_MAX)
            throw std::runtime_error("\"Version\" is not a whole number within 32 bits");
        return static_cast<int32_t>(value);
    }
    // The parser stores non-negative integers as unsigned. Comparing before narrowing keeps a huge
    // value from wrapping into range.
    if (version->is_number_unsigned())
    {
        if (version->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
            throw std::runtime_error("\"Version\" is outside 32 bits");
        return static_cast<int32_t>(version->get<uint64_t>());
    }
    // After parsing, only negative integers get this far.
    const int64_t value = version->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) throw std::runtime_error("\"Version\" is outside 32 bits");
    return static_cast<int32_t>(value);
}

std::string ReadText(const Json& app, const char* key, const char* missing)
{
    // Only an absent key gives the default; a key that is present but null throws, as null is not
    // a string.
    if (!app.contains(key)) return missing;
    const Json& value = app[key];
    if (!value.is_string()) throw std::runtime_error(fmt::format("\"{}\" of an app is not a string", key));
    return value.get<std::string>();
}

AppItem ReadApp(const Json& app)
{
    if (!app.is_object()) throw std::runtime_error("an entry of the list is not an object");
    AppItem item;
    item.AppTitle = ReadText(app, "AppTitle", "");
    item.VideoURL = ReadText(app, "VideoURL", "-");
    item.IconURL = ReadText(app, "IconURL", "-");
    item.LoadingImageURL = ReadText(app, "LoadingImageURL", "-");
    item.Id = ReadText(app, "Id", "");
    item.AccountName = ReadText(app, "AccountName", "");
    return item;
}

} // namespace

std::optional<CrossPromoDescriptor> CrossPromoDescriptor::Parse(const std::string& text)
{
    try
    {
        Json document = Json::parse(text);
        if (!document.is_object()) throw std::runtime_error("the descriptor is not an object");
        CrossPromoDescriptor descriptor;
        descriptor.Version = ReadVersion(document);
        if (!document.contains(kListKey) || !document[kListKey].is_array())
            throw std::runtime_error(fmt::format("\"{}\" is missing or not a list", kListKey));
        const Json& list = document[kListKey];
        for (const Json& app : list)
        {
            // Stops before reading entry kMaxApps, so malformed entries beyond the limit cannot
            // make the descriptor fail, while one before it rejects everything.
            if (descriptor.Items.size() == static_cast<size_t>(kMaxApps))
            {
                eng::Log::Warning(
                    fmt::format("SelfCrossPromo: the list has {} apps; only the first {} are used",
                                list.size(), kMaxApps));
                break;
            }
            descriptor.Items.push_back(ReadApp(app));
        }
        // Counted from the entries kept, so it matches Items whatever count the document may
        // carry.
        descriptor.AppsCount = static_cast<int32_t>(descriptor.Items.size());
        for (size_t i = 0; i < descriptor.Items.size(); ++i)
        {
            // A warned app stays in Items, so the count and the other positions do not shift; a
            // missing id arrives here as an empty string.
            if (!IsValidPackageName(descriptor.Items[i].Id))
                eng::Log::Warning(
                    fmt::format("SelfCrossPromo: app {} has the id '{}', not a package name; it is "
                                "never promoted",
                                i, descriptor.Items[i].Id));
        }
        return descriptor;
    }
    catch (const std::exception& error)
    {
        eng::Log::Error("SelfCrossPromo: Json parse error");
        eng::Log::Warning(std::string("SelfCrossPromo: ") + error.what());
        return std::nullopt;
    }
}

void CrossPromoDescriptor::Bind(eng::Binder<CrossPromoDescriptor>& b)
{
    b.MB_FIELD(Version).MB_FIELD(AppsCount).MB_FIELD(Items);
}

REGISTER_RECORD(CrossPromoDescriptor);

} // namespace game
