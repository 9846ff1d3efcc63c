/*
 * Forwards static preference calls to whichever store applies at that moment: the bound one, else
 * the current runtime's, else a process-wide fallback. The choice is made anew on each call, so
 * binding a store or changing runtime redirects the next read or write.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/engine/Runtime.h"
#include "platform/prefs/PreferenceStore.h"

namespace eng
{

namespace
{
PreferenceStore* gBound = nullptr;

PreferenceStore& FallbackStore()
{
    // Built on first use and not opened on any file here, unlike a runtime's store.
    static PreferenceStore store;
    return store;
}

// A runtime's store, one of its services: the engine core knows nothing of preferences.
class RuntimePreferences
{
public:
    explicit RuntimePreferences(Runtime& runtime) { mStore.Open(runtime.dataDir() / "prefs.sqlite"); }
    PreferenceStore& store() { return mStore; }

private:
    PreferenceStore mStore;
};
} // namespace

PreferenceStore& PlayerPrefs::Install(Runtime& runtime)
{
    return runtime.Service<RuntimePreferences>().store();
}

void PlayerPrefs::Bind(PreferenceStore* store)
{
    // Only the pointer is kept, so the store must outlive the binding; null goes back to the
    // runtime's store.
    gBound = store;
}

PreferenceStore& PlayerPrefs::Store()
{
    if (gBound != nullptr) return *gBound;
    if (Runtime* runtime = Runtime::CurrentOrNull()) return Install(*runtime);
    return FallbackStore();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue)
{
    return Store().GetInt(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value)
{
    Store().SetInt(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    Store().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key)
{
    Store().DeleteKey(key);
}

void PlayerPrefs::Save()
{
    // Flushes only the store in force now, so save before binding another.
    Store().Flush();
}

void PlayerPrefs::DeleteAll()
{
    Store().DeleteAll();
}

} // namespace eng
