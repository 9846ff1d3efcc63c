/*
 * Holds the game at the consent panel until the player accepts, then starts the splash. Awake
 * chooses between waiting and going straight on from the stored kPrivacyPanel value, and
 * AcceptPrivacy later takes the same exit: splash component on EmptyObj, panel hidden. Start looks
 * up the policy address that VisitWeb opens.
 */
#include "frontend/PrivacyWork.h"

#include "flow/LoadingSplashPrivacy.h"
#include "platform/device/OpenAddress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

void PrivacyWork::Awake()
{
    // The loader gets an object of its own because the panel is this script's object and is
    // switched off, which would stop a component placed on it.
    EmptyObj = GameObject::Create("SceneLoaderObj");
    PrivacyPannel = gameObject();
    if (PlayerPrefs::GetInt(kPrivacyPanel, 0) == 1)
    {
        EmptyObj->AddComponent<LoadingSplashPrivacy>();
        PrivacyPannel->SetActive(false);
    }
    else
    {
        // Game time stands still from here until AcceptPrivacy sets the scale back to 1.
        Time::SetTimeScale(0.0f);
        PrivacyPannel->SetActive(true);
    }
}

void PrivacyWork::Start()
{
    // None clears the address, and numbers 1 to kAccountCount read it from the settings, giving an
    // empty string if the entry is missing. Any other number leaves PrivacyURL as it was.
    int account = static_cast<int>(SelectedAccountName);
    if (SelectedAccountName == AccountName::None)
    {
        PrivacyURL.clear();
    }
    else if (account >= 1 && account <= kAccountCount)
    {
        PrivacyURL =
            Runtime::Current().settings().GetString(AccountSettingPointer(SelectedAccountName, "url"), "");
    }
    else
    {
        Log::Warning(fmt::format(
            "PrivacyWork: account {} is not a known account; the policy address stays unset", account));
    }
}

void PrivacyWork::AcceptPrivacy()
{
    Time::SetTimeScale(1.0f);
    PlayerPrefs::SetInt(kPrivacyPanel, 1);
    EmptyObj->AddComponent<LoadingSplashPrivacy>();
    PrivacyPannel->SetActive(false);
}

void PrivacyWork::VisitWeb()
{
    // The device service checks the address, records the attempt and never starts anything
    // in a headless run.
    Runtime::Current().Service<OpenAddress>().Open(PrivacyURL);
}

void PrivacyWork::Bind(Binder<PrivacyWork>& b)
{
    b.MB_FIELD(EmptyObj)
        .MB_FIELD(PrivacyPannel)
        .MB_FIELD(SelectedAccountName)
        .MB_FIELD(PrivacyURL)
        .MB_OP(AcceptPrivacy)
        .MB_OP(VisitWeb);
}

REGISTER_CLASS(PrivacyWork, eng::Behaviour);

} // namespace game
