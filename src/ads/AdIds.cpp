/*
 * Keeps the ad ids in one shared component: Awake settles which instance is the shared one,
 * LoadFromSettings overwrites the ids from the runtime's settings, and Bind exposes both ids and
 * instance to the binder.
 */
#include "ads/AdIds.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

namespace game
{

eng::Ref<AdIds> AdIds::_instance;

void AdIds::Awake()
{
    // A second instance destroys its whole game object and returns before the assignment, so the
    // first stays shared.
    if (_instance && _instance.Get() != this)
    {
        eng::Destroy(gameObject());
        return;
    }
    _instance = this;
}

void AdIds::LoadFromSettings()
{
    const eng::Settings& settings = eng::Runtime::Current().settings();
    auto read = [&](const char* field, std::string& into)
    {
        std::string pointer = std::string("/ads/ids/") + field;
        // A missing key leaves the field's present value alone; VideoAdId, for one, is looked up
        // at /ads/ids/VideoAdId.
        if (settings.Has(pointer)) into = settings.GetString(pointer, "");
    };
    read("AdmobAppId", AdmobAppId);
    read("AdmobBannerId", AdmobBannerId);
    read("AdmobInterstitialId", AdmobInterstitialId);
    read("AdmobRewardedVideoId", AdmobRewardedVideoId);
    read("AdmobNativeId", AdmobNativeId);
    read("VideoAdId", VideoAdId);
    read("IronSourceAdId", IronSourceAdId);
}

void AdIds::Bind(eng::Binder<AdIds>& b)
{
    b.MB_FIELD(AdmobAppId)
        .MB_FIELD(AdmobBannerId)
        .MB_FIELD(AdmobInterstitialId)
        .MB_FIELD(AdmobRewardedVideoId)
        .MB_FIELD(AdmobNativeId)
        .MB_FIELD(VideoAdId)
        .MB_FIELD(IronSourceAdId)
        .MB_STATIC(_instance);
}

REGISTER_CLASS(AdIds, eng::Behaviour);

} // namespace game
