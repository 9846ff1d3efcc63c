/*
 * Holds the current language name and looks up strings in the settings on each call, without a
 * copy of its own, so a lookup follows whatever table the settings hold then. When no string is
 * found the key itself is returned, which keeps captions readable.
 */
#include "platform/services/Localization.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace eng
{

namespace
{

const nlohmann::json* Table(Runtime& runtime)
{
    const nlohmann::json* table = runtime.settings().Find("/services/localization/strings");
    // A value that is not an object is treated like a missing table, so callers need only a null
    // check.
    return table != nullptr && table->is_object() ? table : nullptr;
}

} // namespace

Localization::Localization(Runtime& runtime) : mRuntime(runtime)
{
    // This goes through the normal setter, so a configured "French" starts at revision 1, while
    // "English" equals the default and stays at 0.
    if (runtime.settings().Has("/services/localization/language"))
        SetCurrentLanguage(runtime.settings().GetString("/services/localization/language", "English"));
}

bool Localization::SetCurrentLanguage(std::string_view language)
{
    if (language.empty())
    {
        Log::Error("Localization: an empty language name is refused; keeping " + mLanguage);
        return false;
    }
    const nlohmann::json* table = Table(mRuntime);
    if (table != nullptr && !table->contains(std::string(language)))
        Log::Warning("Localization: no strings for '" + std::string(language) + "'; keys show as they are");
    // Compared before the assignment; setting the same language again leaves the revision alone.
    if (mLanguage != language) ++mRevision;
    mLanguage = std::string(language);
    return true;
}

std::string Localization::Get(std::string_view key) const
{
    const nlohmann::json* table = Table(mRuntime);
    if (table == nullptr) return std::string(key);
    auto language = table->find(mLanguage);
    if (language == table->end() || !language->is_object()) return std::string(key);
    auto found = language->find(std::string(key));
    if (found == language->end() || !found->is_string()) return std::string(key);
    return found->get<std::string>();
}

std::vector<std::string> Localization::languages() const
{
    std::vector<std::string> names;
    if (const nlohmann::json* table = Table(mRuntime))
    {
        for (auto it = table->begin(); it != table->end(); ++it)
            names.push_back(it.key());
    }
    return names;
}

} // namespace eng
