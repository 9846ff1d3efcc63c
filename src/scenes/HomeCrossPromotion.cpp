/*
 * Adds one slice that looks up the menu and the CrossPromotion script by name, builds the tile and
 * stores its widgets in the script's home fields. The lookup happens when the slice runs, so the
 * slices that create the canvas and the script must come before it.
 */
#include "scenes/HomeCrossPromotion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/VideoPlayer.h"
#include "platform/ui/Widgets.h"
#include "scenes/UiKit.h"
#include "services/CrossPromotion.h"

namespace game
{

using namespace eng;

namespace
{

// Looks at the scene's top-level objects only and returns the first exact match, or null.
GameObject* Root(Scene& scene, std::string_view name)
{
    for (GameObject* root : scene.roots())
    {
        if (root->name() == name) return root;
    }
    return nullptr;
}

void BuildTile(Transform* menu, CrossPromotion* promotion)
{
    // The menu leaves a slot for the tile; a menu without one gets it at its lower right.
    Transform* slot = menu->Find("HomeTileSlot");
    // Inside a slot the tile sits at the slot's own origin, so moving the slot moves the tile.
    const Vec2 position = slot != nullptr ? Vec2(0.0f) : Vec2(680.0f, -270.0f);
    ui::Image* tile = kit::Panel("HomeCrossPromotion", slot != nullptr ? slot : menu, position,
                                 {460.0f, 400.0f}, {0.14f, 0.16f, 0.22f, 1.0f});
    Transform* t = tile->transform();
    GameObject* picture = ui::CreateUiObject("Image", t, {0.0f, 65.0f}, {420.0f, 236.0f});
    auto* image = picture->AddComponent<ui::RawImage>();
    image->SetRaycastTarget(false);
    auto* player = GameObject::Create("HomeVideoPlayer", t)->AddComponent<ui::VideoPlayer>();
    // The title starts empty and the video stopped; the picture, player, text and button are all
    // handed to the script below.
    player->SetPlayOnAwake(false);
    promotion->HomeCrossPromotionObject = tile->gameObject();
    promotion->HomeImage = image;
    promotion->HomeVideoPlayer = player;
    promotion->HomeGameNameText = kit::Label("Title", t, "", {0.0f, -90.0f}, {440.0f, 50.0f}, 34);
    promotion->HomeButton = kit::Button("Play", t, "Play now", {0.0f, -155.0f}, {300.0f, 70.0f});
}

} // namespace

void BuildHomeCrossPromotion(SceneBuild& build)
{
    // The scene is captured by reference and must still exist when the slice runs.
    build.Slice(
        [&scene = build.scene()]
        {
            GameObject* canvas = Root(scene, "Canvas");
            Transform* menu = canvas != nullptr ? canvas->transform()->Find("Menu") : nullptr;
            GameObject* holder = Root(scene, "CrossPromotion");
            CrossPromotion* promotion = holder != nullptr ? holder->GetComponent<CrossPromotion>() : nullptr;
            if (menu == nullptr || promotion == nullptr)
            {
                Log::Warning(
                    "Home cross promotion: the scene has no /Canvas/Menu or no CrossPromotion; no tile");
                return;
            }
            BuildTile(menu, promotion);
        });
}

} // namespace game
