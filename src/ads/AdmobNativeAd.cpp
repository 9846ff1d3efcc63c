/*
 * Fills a billboard in the scene with one native ad. Start initialises the SDK, creates a loader
 * and sends a single request; the answer comes back through one of two handlers. On success the ad
 * is kept and its texts, icon, first image and rating are copied to whichever labels and meshes
 * are set, then the image objects are registered with the ad. On failure the billboard keeps its
 * look from the scene.
 */
#include "ads/AdmobNativeAd.h"

#include "ads/AdIds.h"
#include "ads/AdsLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace game
{

namespace
{

// Shows a texture on a renderer. The renderer has no emission map, so the texture that would
// also be the emission map is drawn unlit instead: at its own colours whatever the lighting,
// which is what a texture emitting itself looks like.
void ShowTexture(eng::MeshRenderer& renderer, const std::string& texture)
{
    eng::Material& material = renderer.material();
    material.texture = texture;
    material.unlit = true;
}

} // namespace

void AdmobNativeAd::Start()
{
    AdIds* ids = AdIds::_instance.Get();
    if (ids == nullptr) eng::Log::Warning("AdmobNativeAd: no AdIds in the scene; asking with empty ids");
    eng::AdmobSdk& sdk = eng::Runtime::Current().Service<eng::AdmobSdk>();
    sdk.Initialize(ids != nullptr ? ids->AdmobAppId : std::string());
    mLoader = sdk.CreateNativeAdLoader(ids != nullptr ? ids->AdmobNativeId : std::string());

    // The loader outlives this object when the scene goes: reach it only while it lives.
    eng::Ref<AdmobNativeAd> self(this);
    // Both handlers are attached before LoadAd, so an answer given during that call is not lost.
    mLoader->OnUnifiedNativeAdLoaded = [self](const eng::AdmobNativeAdEventArgs& args)
    {
        if (AdmobNativeAd* live = self.Get()) live->HandleUnifiedNativeAdLoaded(args);
    };
    mLoader->OnAdFailedToLoad = [self](const eng::AdmobFailedToLoadArgs& args)
    {
        if (AdmobNativeAd* live = self.Get()) live->HandleNativeAdFailedToLoad(args);
    };
    mLoader->LoadAd(eng::AdmobRequest{});
}

void AdmobNativeAd::HandleUnifiedNativeAdLoaded(const eng::AdmobNativeAdEventArgs& args)
{
    // Leaves before any state changes, so an event without an ad keeps unifiedNativeAdLoaded and
    // the current content as they were.
    if (!args.nativeAd) return;
    // Holding the shared pointer keeps the ad alive after the event, for nativeAd() and for the
    // image registration below.
    mNativeAd = args.nativeAd;
    unifiedNativeAdLoaded = true;
    const eng::AdmobUnifiedNativeAd& ad = *mNativeAd;

    if (Title) Title->SetText(ad.GetHeadlineText());
    if (IconRenderer) ShowTexture(*IconRenderer, ad.GetIconTexture());
    if (ButtonTitle) ButtonTitle->SetText(ad.GetCallToActionText());
    ColourStars(ad.GetStarRating());
    if (Store) Store->SetText(ad.GetStore());

    // Needs a first slot that is set and still alive, and at least one image in the ad; otherwise
    // the mesh keeps its texture.
    if (!ArrayTexture.empty() && ArrayTexture.front() && !ad.GetImageTextures().empty())
    {
        if (auto* renderer = ArrayTexture.front()->GetComponent<eng::MeshRenderer>())
            ShowTexture(*renderer, ad.GetImageTextures().front());
        else
            eng::Log::Warning("AdmobNativeAd: the first image object has no mesh renderer");
    }
    // Takes in each live object of the array, not just the one that shows the image, and leaves
    // out empty slots so the SDK gets no null pointer.
    std::vector<eng::GameObject*> clickable;
    for (const eng::Ref<eng::GameObject>& object : ArrayTexture)
        if (object) clickable.push_back(object.Get());
    mNativeAd->RegisterImageGameObjects(clickable);
}

void AdmobNativeAd::ColourStars(double rating)
{
    for (size_t i = 0; i < Stars.size(); ++i)
    {
        eng::MeshRenderer* star = Stars[i].Get();
        if (star == nullptr) continue;
        if (rating <= 0.0)
        {
            // An unrated ad hides the row instead of showing it in the inactive colour.
            star->gameObject()->SetActive(false);
            continue;
        }
        // Needed when ColourStars runs again with a positive rating after one of 0 had hidden the
        // stars.
        star->gameObject()->SetActive(true);
        // A rating of 3.5 lights stars 0 to 3 and leaves star 4 inactive, since 4 is above 3.5.
        star->material().color = static_cast<double>(i) <= rating ? StarActiveColor : StarInactiveColor;
    }
}

// unifiedNativeAdLoaded stays as it was, and no second request is sent.
void AdmobNativeAd::HandleNativeAdFailedToLoad(const eng::AdmobFailedToLoadArgs& args)
{
    if (isDebug) AdsLoader::DebugLog("Native ad failed to load: " + args.message);
}

void AdmobNativeAd::OnClick()
{
    eng::Log::Info("Bilboard Button Clicked");
}

void AdmobNativeAd::Bind(eng::Binder<AdmobNativeAd>& b)
{
    b.MB_FIELD(IconRenderer)
        .MB_FIELD(ArrayTexture)
        .MB_FIELD(Title)
        .MB_FIELD(ButtonTitle)
        .MB_FIELD(Store)
        .MB_FIELD(Stars)
        .MB_FIELD(StarActiveColor)
        .MB_FIELD(StarInactiveColor)
        .MB_FIELD(isDebug)
        .MB_READONLY(unifiedNativeAdLoaded)
        .MB_OP(OnClick);
}

// Registers the class under its name, with Behaviour as its base.
REGISTER_CLASS(AdmobNativeAd, eng::Behaviour);

} // namespace game
