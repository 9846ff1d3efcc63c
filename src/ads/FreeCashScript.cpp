/*
 * Answers the free-cash button by passing the request to AdsLoader when the device is online, and
 * by telling the player with a toast when it is not.
 */
#include "ads/FreeCashScript.h"

#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "platform/engine/Registry.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/ProfileKeys.h"

namespace game
{

void FreeCashScript::FreeCashVideoShow()
{
    if (!IsNetworkReachable())
    {
        ShowToast("No Internet Available..");
        return;
    }
    AdsLoader::instance->FreeCash();
}

void FreeCashScript::Bind(eng::Binder<FreeCashScript>& b)
{
    b.MB_OP(FreeCashVideoShow);
}

REGISTER_CLASS(FreeCashScript, eng::Behaviour);

} // namespace game
