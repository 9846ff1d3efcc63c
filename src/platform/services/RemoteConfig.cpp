/*
 * Serves key-to-value settings that come from a cache, a local file or an HTTP address. The
 * constructor settles the source, loads the cache made from that same source and then reads the
 * file or starts a fetch. A file takes effect at once, whereas a fetch only renews the cache for
 * the next launch. When either fails, the cached values stay in use, and the getters fall back to
 * the caller's default.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/device/WallClock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataFolder.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

namespace eng
{

namespace
{

bool IsHttpAddress(std::string_view source)
{
    return source.starts_with("http://") || source.starts_with("https://");
}

} // namespace

RemoteConfig::RemoteConfig(Runtime& runtime) : mRuntime(runtime)
{
    const Settings& settings = runtime.settings();
    if (settings.Has("/services/remoteConfig/source"))
        mSource = settings.GetString("/services/remoteConfig/source");
    // A relative file is found beside the settings file that names it.
    if (!mSource.empty() && !IsHttpAddress(mSource) && mSource.find("://") == std::string::npos &&
        std::filesystem::path(mSource).is_relative() && !settings.file().empty())
        mSource = (settings.file().parent_path() / mSource).string();
    // Has to follow the path resolution above, because the cache is matched against the final
    // mSource, and to precede LoadFile, whose values replace the cached ones.
    LoadCache();
    if (mSource.empty()) return;
    if (IsHttpAddress(mSource))
        StartRefresh();
    else if (mSource.find("://") != std::string::npos)
        Log::Error("Remote config: unsupported source '" + mSource + "' (a file or an http(s) address)");
    else
        LoadFile();
}

std::optional<nlohmann::json> RemoteConfig::Parse(std::string_view text, std::string_view origin)
{
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        Log::Error(fmt::format("Remote config: {} is not valid JSON; keeping the cached values", origin));
        return std::nullopt;
    }
    if (!document.is_object())
    {
        Log::Error(fmt::format(
            "Remote config: {} is not a JSON object of key to value; keeping the cached values", origin));
        return std::nullopt;
    }
    return document;
}

void RemoteConfig::LoadCache()
{
    DataFolder folder(mRuntime);
    std::optional<std::string> text = folder.ReadText(kCacheFile);
    if (!text) return;
    nlohmann::json cache = nlohmann::json::parse(*text, nullptr, false);
    if (cache.is_discarded() || !cache.is_object() || !cache.contains("values") ||
        !cache["values"].is_object())
    {
        Log::Error(std::string("Remote config: the cache '") + kCacheFile +
                   "' is damaged; it is moved aside");
        folder.MoveAside(kCacheFile);
        return;
    }
    // Values cached from a different source are ignored. The file stays where it is until the next
    // StoreCache overwrites it.
    if (cache.value("source", "") != mSource) return;
    mValues = cache["values"];
}

void RemoteConfig::StoreCache(const nlohmann::json& values)
{
    // "source" is what LoadCache matches on; "fetched" is only informative and is not read back.
    nlohmann::json cache = {
        {"source", mSource}, {"fetched", WallClock::IsoUtc(WallClock::Now())}, {"values", values}};
    DataFolder(mRuntime).WriteText(kCacheFile, cache.dump(2));
}

void RemoteConfig::LoadFile()
{
    std::ifstream in(mSource, std::ios::binary);
    if (!in)
    {
        Log::Error("Remote config: cannot read the file '" + mSource + "'; keeping the cached values");
        return;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<nlohmann::json> values = Parse(text, "the file '" + mSource + "'");
    if (!values) return;
    // The file replaces the cached values as a whole, so a key that is no longer in it disappears.
    mValues = *values;
    StoreCache(mValues);
}

void RemoteConfig::StartRefresh()
{
    HttpClient& http = mRuntime.Service<HttpClient>();
    const std::string source = mSource;
    // The handler runs on the main thread in a later frame; the runtime owns both services and
    // destroys them together, so the handler never outlives this one.
    mRefresh = http.Get(source, http.defaults(),
                        [this, source](const HttpRequest& request)
                        {
                            if (!request.ok())
                            {
                                Log::Warning("Remote config: fetching " + source + " failed (" +
                                             request.error() + "); keeping the cached values");
                                return;
                            }
                            std::optional<nlohmann::json> values = Parse(request.text(), source);
                            if (!values) return;
                            // Only the cache file is written and mValues is left alone, so a fetch
                            // finishing mid-run does not change settings already in use.
                            StoreCache(*values);
                            Log::Info("Remote config: fetched " + source + " for the next launch");
                        });
}

bool RemoteConfig::Has(std::string_view key) const
{
    return mValues.contains(std::string(key));
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view fallback) const
{
    // A null value counts as absent. Other types that are not strings come back as their JSON
    // text, so 5 gives "5" and true gives "true".
    auto found = mValues.find(std::string(key));
    if (found == mValues.end() || found->is_null()) return std::string(fallback);
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

int RemoteConfig::GetInt(std::string_view key, int fallback) const
{
    auto found = mValues.find(std::string(key));
    if (found == mValues.end()) return fallback;
    if (found->is_number_integer())
    {
        // Read as 64 bits so the range can be tested before narrowing: 3000000000 falls through to
        // the warning and the fallback.
        int64_t value = found->get<int64_t>();
        if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
    }
    else if (found->is_string())
    {
        const std::string& text = found->get_ref<const std::string&>();
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up: "12" is accepted, while "12px" stops early and " 12"
        // fails at the space.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    }
    // Reached only when the key exists but its value cannot be used; an absent key returned the
    // fallback above without a warning.
    Log::Warning(fmt::format("Remote config: '{}' is not a whole number ({}); using {}", key, found->dump(),
                             fallback));
    return fallback;
}

void RemoteConfig::SetValue(std::string_view key, nlohmann::json value)
{
    // Adds or replaces the value in memory only; the cache file is not written, so the change does
    // not reach the next launch.
    mValues[std::string(key)] = std::move(value);
}

} // namespace eng
