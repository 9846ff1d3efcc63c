/*
 * Holds the steps the menu screens share, from label text and dialog pops to scene loads and
 * opening addresses. The functions keep no state of their own; they read PlayerPrefs, the settings
 * and the current singletons at each call. Most object arguments may be null, so screens can pass
 * unbound references directly.
 */
#include "frontend/MenuCommon.h"

#include "ads/AdsLoader.h"
#include "flow/LoadingManager.h"
#include "platform/device/OpenAddress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"

#include <fmt/format.h>

namespace game
{

using namespace eng;

std::string XpText(int amount)
{
    return fmt::format("{} Xp's", amount);
}

// A stored 0 means on, and a missing key also reads 0, so a fresh profile starts with its players
// active.
void ApplyPlayerSwitch(GameObject* player, std::string_view key)
{
    if (player != nullptr) player->SetActive(PlayerPrefs::GetInt(key, 0) == 0);
}

void PunchFirstChild(GameObject* dialog, float amount, float duration)
{
    if (dialog == nullptr) return;
    Transform* t = dialog->transform();
    if (t->childCount() == 0)
    {
        Log::Warning("Menu: dialog '" + dialog->name() + "' has no panel to pop");
        return;
    }
    // The z amount is 0, so only width and height pop. The tween is marked unscaled so that a
    // stopped game clock does not hold it.
    Tween::Get().PunchScale(t->GetChild(0), Vec3(amount, amount, 0.0f), duration).SetUnscaled();
}

// The views are copied into strings for the loader. Without a loader the call logs an error and no
// scene change starts.
void LoadThroughWindow(std::string_view scene, std::string_view unloadScene)
{
    LoadingManager* loader = LoadingManager::instance.Get();
    if (loader == nullptr)
    {
        Log::Error(fmt::format("Menu: no loading window to load '{}' with", scene));
        return;
    }
    loader->LoadLevel(std::string(scene), std::string(unloadScene));
}

void HideBannerAd()
{
    if (AdsLoader* ads = AdsLoader::instance.Get()) ads->HideBanner();
}

void Show(GameObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

// Nothing is put between the two parts, so a configured address must end exactly where the
// identifier begins.
std::string StorePageAddress(std::string_view packageId)
{
    std::string base = Runtime::Current().settings().GetString("/store/appAddress", "market://details?id=");
    return base + std::string(packageId);
}

void OpenAddressOf(std::string_view address)
{
    Runtime::Current().Service<OpenAddress>().Open(address);
}

} // namespace game
