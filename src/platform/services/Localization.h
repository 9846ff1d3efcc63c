#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

// The localisation service: the current interface language by name (setting
// /services/localization/language, default "English"), and an optional table of UI strings per
// language in /services/localization/strings/<language>/<key>.
class Localization
{
public:
    explicit Localization(Runtime& runtime);

    const std::string& currentLanguage() const { return mLanguage; }
    // Goes up by one each time the current language changes, so captions can re-resolve in the
    // frame of the change by comparing it with the revision they last showed.
    uint64_t revision() const { return mRevision; }
    // An empty name is refused (logged); a language the table lacks is set, with a warning.
    bool SetCurrentLanguage(std::string_view language);
    // The current language's string for `key`; the key itself when the table has none.
    std::string Get(std::string_view key) const;
    // The languages the table lists.
    std::vector<std::string> languages() const;

private:
    Runtime& mRuntime;
    std::string mLanguage = "English";
    uint64_t mRevision = 0;
};

} // namespace eng
