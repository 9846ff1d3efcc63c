#pragma once

// How one run of the game treats the player's profile and the services that report on the
// player. A ride the profile has not paid for (a direct launch of a level it has not opened or
// on a bike it does not own, the menu's attract ride) plays on an in-memory copy of the profile,
// so nothing is written and nothing is handed out; without stored consent ads and analytics
// stay off.

#include <memory>

namespace eng
{
class PreferenceStore;
class Runtime;
} // namespace eng

namespace game
{

class PlaySession
{
public:
    PlaySession();
    ~PlaySession(); // ends the copy's binding
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    static PlaySession& Of(eng::Runtime& runtime);
    // The current runtime's, or nullptr without one.
    static PlaySession* Current();
    // Ads and analytics are off for the current run (false without a runtime).
    static bool ServicesHeld();

    // Copies every stored value into an in-memory store that takes every later read and write.
    void PlayOnCopy();
    // Drops the copy and its changes; the stored profile is read again.
    void ReturnToProfile();
    bool onCopy() const { return mCopy != nullptr; }

    void HoldServices(bool held) { mServicesHeld = held; }
    bool servicesHeld() const { return mServicesHeld; }

private:
    std::unique_ptr<eng::PreferenceStore> mCopy;
    bool mServicesHeld = false;
};

} // namespace game
