#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng
{

class HttpRequest;
class Runtime;

// Remote configuration: string and integer values by key from a JSON object of key → value.
// The source is the setting /services/remoteConfig/source:
// - a file path (relative to the working folder): read when the service starts; its values are
//   used and cached in the data folder;
// - an http(s) address: the values fetched on the last launch (the cache) are used for this run,
//   while a background GET refreshes the cache for the next launch;
// - empty: only the cache, if any.
// A missing or malformed source logs an error and leaves the cache as it was. The cache keeps the
// source it came from and is ignored for a different source.
class RemoteConfig
{
public:
    static constexpr const char* kCacheFile = "remote-config-cache.json";

    explicit RemoteConfig(Runtime& runtime);

    bool Has(std::string_view key) const;
    // Strings as stored; numbers and booleans as their JSON text.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    // Integers, and strings that hold a whole integer; anything else reads as the fallback (with
    // a warning when the key exists).
    int GetInt(std::string_view key, int fallback = 0) const;
    // Replaces a value for this run only (tests and the automation driver).
    void SetValue(std::string_view key, nlohmann::json value);

    const nlohmann::json& values() const { return mValues; }
    const std::string& source() const { return mSource; }
    // The background refresh of an http(s) source, or null.
    const std::shared_ptr<HttpRequest>& refresh() const { return mRefresh; }

    // Parses a source text; nullopt (with an error line naming `origin`) unless it is a JSON
    // object.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view origin);

private:
    void LoadCache();
    void StoreCache(const nlohmann::json& values);
    void LoadFile();
    void StartRefresh();

    Runtime& mRuntime;
    std::string mSource;
    nlohmann::json mValues = nlohmann::json::object();
    std::shared_ptr<HttpRequest> mRefresh;
};

} // namespace eng
