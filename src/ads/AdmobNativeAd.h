#pragma once

#include "platform/ads/AdmobSdk.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

#include <memory>
#include <vector>

namespace game
{

// A billboard in the world that shows one AdMob native ad: the app icon on a mesh, the ad's
// first image on another, the headline, call to action and store in text labels, and the star
// rating on a row of star meshes.
class AdmobNativeAd : public eng::Behaviour
{
public:
    eng::Ref<eng::MeshRenderer> IconRenderer; // the app icon
    std::vector<eng::Ref<eng::GameObject>>
        ArrayTexture; // objects that show the ad's images; the first is used
    eng::Ref<eng::ui::Text> Title;
    eng::Ref<eng::ui::Text> ButtonTitle;
    eng::Ref<eng::ui::Text> Store;
    std::vector<eng::Ref<eng::MeshRenderer>> Stars; // one per rating star
    eng::Color StarActiveColor{1.0f, 0.8f, 0.1f, 1.0f};
    eng::Color StarInactiveColor{0.35f, 0.35f, 0.35f, 1.0f};
    bool isDebug = true;
    bool unifiedNativeAdLoaded = false;

    // Initialises the SDK and asks for one native ad, before the first frame.
    void Start() override;
    void OnClick();

    // Star i (from 0) takes the active colour when i <= rating; a rating of 0 or less hides them all.
    void ColourStars(double rating);

    void HandleUnifiedNativeAdLoaded(const eng::AdmobNativeAdEventArgs& args);
    void HandleNativeAdFailedToLoad(const eng::AdmobFailedToLoadArgs& args);

    const std::shared_ptr<eng::AdmobUnifiedNativeAd>& nativeAd() const { return mNativeAd; }

    static void Bind(eng::Binder<AdmobNativeAd>& b);

private:
    std::shared_ptr<eng::AdmobAdLoader> mLoader;
    std::shared_ptr<eng::AdmobUnifiedNativeAd> mNativeAd;
};

} // namespace game
