/*
 * Switches PlayerPrefs between the stored profile and a filled in-memory copy. A non-null mCopy
 * marks the switched state, so repeating either switch does nothing. The static lookups go through
 * the current runtime and cope with its absence.
 */
#include "profile/PlaySession.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

namespace game
{

using namespace eng;

PlaySession::PlaySession() = default;

PlaySession::~PlaySession()
{
    ReturnToProfile();
}

PlaySession& PlaySession::Of(Runtime& runtime)
{
    return runtime.Service<PlaySession>();
}

PlaySession* PlaySession::Current()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime != nullptr ? &Of(*runtime) : nullptr;
}

bool PlaySession::ServicesHeld()
{
    Runtime* runtime = Runtime::CurrentOrNull();
    // A runtime that has no session also answers false.
    const PlaySession* session = runtime != nullptr ? runtime->FindService<PlaySession>() : nullptr;
    return session != nullptr && session->servicesHeld();
}

void PlaySession::PlayOnCopy()
{
    if (mCopy) return;
    auto copy = std::make_unique<PreferenceStore>();
    for (const PreferenceStore::Entry& entry : PlayerPrefs::Store().Entries())
    {
        if (entry.type == PreferenceStore::ValueType::Int)
            copy->SetInt(entry.key, entry.intValue);
        else
            copy->SetString(entry.key, entry.stringValue);
    }
    mCopy = std::move(copy);
    // Bound only once filled, because the loop above reads through PlayerPrefs itself.
    PlayerPrefs::Bind(mCopy.get());
    Log::Info("Profile: playing on an in-memory copy; nothing is written to the stored profile");
}

void PlaySession::ReturnToProfile()
{
    if (!mCopy) return;
    // Unbind first, or PlayerPrefs would keep a pointer to a destroyed store.
    PlayerPrefs::Bind(nullptr);
    mCopy.reset();
}

} // namespace game
