/*
 * Assembles the ad object in a fixed order: ids, sequencer, network adapters, reward handler,
 * analytics recorder and notifications. Settings are copied into the components as they are added,
 * and the recorder is handed to the sequencer, whose event operations send through it.
 */
#include "ads/AdsObject.h"

#include "ads/AdIds.h"
#include "ads/AdmobController.h"
#include "ads/AdsLoader.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/OnRewardedComplete.h"
#include "ads/VideoAdsController.h"
#include "analytics/UAnalytical.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "services/PushNotifications.h"

namespace game
{

eng::GameObject* BuildAdsObject()
{
    eng::GameObject* object = eng::GameObject::Create("AdsManager");
    // The ids first: the adapters read them when they start.
    auto* ids = object->AddComponent<AdIds>();
    ids->LoadFromSettings();
    auto* loader = object->AddComponent<AdsLoader>();
    const eng::Settings& settings = eng::Runtime::Current().settings();
    // The Has test keeps the component's own default when the key is absent; the false passed to
    // GetBool does not decide that case.
    if (settings.Has("/ads/debugPackage"))
        loader->DebugPackage = settings.GetBool("/ads/debugPackage", false);
    if (settings.Has("/ads/sendNotifications"))
        loader->SendNotifications = settings.GetBool("/ads/sendNotifications", false);
    object->AddComponent<AdmobController>();
    object->AddComponent<ApplovinController>();
    auto* video = object->AddComponent<VideoAdsController>();
    if (settings.Has("/ads/video/testMode"))
        video->enableTestMode = settings.GetBool("/ads/video/testMode", false);
    object->AddComponent<FilesAdsManager>();
    object->AddComponent<OnRewardedComplete>();
    loader->Analyticals = object->AddComponent<UAnalytical>();
    // Only a JSON array replaces the texts. A missing key or another type leaves the seven empty
    // strings the sequencer starts with.
    if (const nlohmann::json* texts = settings.Find("/ads/notificationStrings");
        texts != nullptr && texts->is_array())
        loader->NotificationStrings = ReadNotificationStrings(*texts);
    object->AddComponent<PushNotifications>();
    return object;
}

} // namespace game
