/*
 * Builds the promotion shown on a loading window and connects it to its script. The visible
 * widgets go under the given window, while the script and both video players live on a separate
 * root object, so hiding the window does not deactivate them. The widgets are created without
 * promotion content, and the CrossPromotion component receives pointers to them to fill in.
 */
#include "scenes/LoadingCrossPromotion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/VideoPlayer.h"
#include "platform/ui/Widgets.h"
#include "scenes/CrossPromoArtwork.h"
#include "scenes/UiKit.h"
#include "services/CrossPromotion.h"

namespace game
{

using namespace eng;

namespace
{

// Takes no pointer hits, so pressing the artwork does nothing by itself; the install button is a
// separate widget.
ui::RawImage* Picture(const std::string& name, Transform* parent, Vec2 position, Vec2 size)
{
    GameObject* object = ui::CreateUiObject(name, parent, position, size);
    auto* image = object->AddComponent<ui::RawImage>();
    image->SetRaycastTarget(false);
    return image;
}

ui::VideoPlayer* Player(const std::string& name, Transform* parent)
{
    auto* player = GameObject::Create(name, parent)->AddComponent<ui::VideoPlayer>();
    // Keeps a player from starting when the scene loads, before it has been asked to play.
    player->SetPlayOnAwake(false);
    return player;
}

} // namespace

CrossPromotion* BuildLoadingCrossPromotion(Transform* window)
{
    GameObject* root = GameObject::Create("CrossPromotion");
    auto* promotion = root->AddComponent<CrossPromotion>();
    const Settings& settings = Runtime::Current().settings();
    // Falls back to 0 when the setting is absent.
    promotion->SelectGameStore = settings.GetInt("/crossPromotion/selectGameStore", 0);
    promotion->AccountIcon = CrossPromoAccountIcon();
    promotion->AccountPromoImage = CrossPromoAccountPromo();

    ui::Image* panel =
        kit::Panel("CrossPromotion", window, {0.0f, 400.0f}, {1560.0f, 250.0f}, {0.14f, 0.16f, 0.22f, 1.0f});
    Transform* p = panel->transform();
    promotion->LoadingCrossPromotionObject = panel->gameObject();
    // The columns run from left to right without touching: image -730 to -330, icon -265 to -115,
    // texts -90 to 610. The image's 400 by 225 is a 16:9 frame, which suits video as well.
    promotion->LoadingImage = Picture("Image", p, {-530.0f, 0.0f}, {400.0f, 225.0f});
    promotion->LoadingScreenIcon = Picture("Icon", p, {-190.0f, 20.0f}, {150.0f, 150.0f});
    promotion->LoadingGameNameText = kit::Label("Title", p, "", {260.0f, 65.0f}, {700.0f, 70.0f}, 48);
    promotion->LoadingAccountText = kit::Label("Account", p, "", {260.0f, 5.0f}, {700.0f, 50.0f}, 32);
    promotion->LoadingButton = kit::Button("Install", p, "Install", {260.0f, -70.0f}, {320.0f, 80.0f});
    promotion->LoadingVideoPlayer = Player("LoadingVideoPlayer", root->transform());
    promotion->FullscreenVideoPlayer = Player("FullscreenVideoPlayer", root->transform());
    return promotion;
}

} // namespace game
