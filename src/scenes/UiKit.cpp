/*
 * Makes the widgets that the scene builders lay out on a canvas, mostly by adding fixed colours,
 * sizes and settings to the ui library's own create functions. Larger pieces are put together from
 * smaller ones: a caption is a label with a translation key, and the loading window and dialogs
 * are full-screen panels with children. Those two start hidden. Button actions are tied to a
 * script by method name, so renaming such a method means changing the string here too.
 */
#include "scenes/UiKit.h"

#include "flow/LoadingManager.h"
#include "frontend/LocalizedText.h"
#include "platform/engine/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/LoadingCrossPromotion.h"

namespace game::kit
{

using namespace eng;

namespace
{
// Opaque: the screen being left must not show through while the next one loads.
const Color kPanelColor{0.08f, 0.09f, 0.12f, 1.0f};
const Color kBackdropColor{0.0f, 0.0f, 0.0f, 0.62f};
const Color kCardColor{0.13f, 0.15f, 0.21f, 1.0f};
const Color kButtonColor{0.95f, 0.62f, 0.12f, 1.0f};
const Color kBarBackColor{0.2f, 0.2f, 0.2f, 1.0f};
const Color kBarColor{0.25f, 0.8f, 0.3f, 1.0f};
constexpr int kButtonFontSize = 44;
} // namespace

GameObject* Canvas(const std::string& name)
{
    GameObject* object = GameObject::Create(name);
    object->AddComponent<ui::RectTransform>();
    object->AddComponent<ui::Canvas>();
    object->SetLayer(eng::layers::UI);
    return object;
}

GameObject* EventSystem()
{
    GameObject* object = GameObject::Create("EventSystem");
    object->AddComponent<ui::EventSystem>();
    return object;
}

ui::Image* Panel(const std::string& name, Transform* parent, Vec2 position, Vec2 size, Color color)
{
    return ui::CreatePanel(name, parent, position, size, color);
}

ui::Image* FullScreenPanel(const std::string& name, Transform* parent, Color color)
{
    ui::Image* image = Panel(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, color);
    // Anchors at opposite corners make the size count as a difference from the parent's, so the
    // zero size above means exactly as large as the parent.
    image->GetComponent<ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return image;
}

ui::Text* Label(const std::string& name, Transform* parent, const std::string& text, Vec2 position, Vec2 size,
                int fontSize)
{
    return ui::CreateLabel(name, parent, text, position, size, fontSize);
}

ui::Button* Button(const std::string& name, Transform* parent, const std::string& label, Vec2 position,
                   Vec2 size)
{
    return ui::CreateButton(name, parent, label, position, size, kButtonColor, kButtonFontSize);
}

ui::Button* LoaderButton(const std::string& name, Transform* parent, const std::string& label, Vec2 position,
                         LoadingManager* loader, std::string_view scene, std::string_view unloadScene)
{
    ui::Button* button = Button(name, parent, label, position);
    // The names are copied into strings owned by the JSON array, so the views need to live only
    // through this call. Their order is LoadLevel's argument order.
    button->onClick.AddPersistent(loader, "LoadLevel",
                                  Json::array({std::string(scene), std::string(unloadScene)}));
    return button;
}

LoadingManager* LoadingWindow(Transform* canvas)
{
    // The script sits on a root object of its own, so hiding the window does not switch it off.
    auto* manager = GameObject::Create("LoadingManager")->AddComponent<LoadingManager>();

    ui::Image* window = FullScreenPanel("LoadingWindow", canvas, kPanelColor);
    Transform* w = window->transform();
    Caption("Title", w, "loading.title", {0.0f, 200.0f}, {1200.0f, 120.0f}, 72);
    BuildLoadingCrossPromotion(w);
    Panel("BarBack", w, {0.0f, 0.0f}, {1200.0f, 60.0f}, kBarBackColor);
    // Same rectangle as the back and added after it, so it covers the grey as it fills: at 0.25,
    // 300 of the 1200 units.
    ui::Image* bar = Panel("Bar", w, {0.0f, 0.0f}, {1200.0f, 60.0f}, kBarColor);
    bar->SetType(ui::ImageType::Filled);
    bar->SetFillMethod(ui::FillMethod::Horizontal);
    bar->SetFillOrigin(0);
    bar->SetFillAmount(0.0f);

    ui::Button* next = CaptionButton("Continue", w, "loading.continue", {250.0f, -220.0f});
    next->onClick.AddPersistent(manager, "SwitchScene");
    // Both locks must be lifted, inactive and not interactable, before Continue can be pressed.
    next->SetInteractable(false);
    next->gameObject()->SetActive(false);
    ui::Button* cancel = CaptionButton("Cancel", w, "loading.cancel", {-250.0f, -220.0f});
    cancel->onClick.AddPersistent(manager, "CancelOperation");

    manager->loadingBar = bar;
    manager->LoadButton = next;
    manager->LoadingWindow = window->gameObject();
    window->gameObject()->SetActive(false);
    return manager;
}

ui::Text* Caption(const std::string& name, Transform* parent, const std::string& key, Vec2 position,
                  Vec2 size, int fontSize)
{
    ui::Text* label = Label(name, parent, "", position, size, fontSize);
    label->gameObject()->AddComponent<LocalizedText>()->key = key;
    return label;
}

ui::Button* CaptionButton(const std::string& name, Transform* parent, const std::string& key, Vec2 position,
                          Vec2 size)
{
    ui::Button* button = Button(name, parent, "", position, size);
    // Relies on the button naming its label child "Text", which it must do even for an empty
    // label.
    GameObject* text = button->transform()->Find("Text")->gameObject();
    // A translation longer than the English shrinks to fit on one line instead of wrapping.
    auto* label = text->GetComponent<ui::Text>();
    label->SetWrap(false);
    // The size the button was made with, 44, becomes the ceiling, so best fit works between 18 and
    // 44 and never enlarges a short word.
    label->SetMaxSize(label->fontSize());
    label->SetMinSize(18);
    label->SetBestFit(true);
    text->AddComponent<LocalizedText>()->key = key;
    return button;
}

GameObject* Dialog(const std::string& name, Transform* parent, Vec2 size)
{
    ui::Image* backdrop = FullScreenPanel(name, parent, kBackdropColor);
    // Must stay the backdrop's first child, since DialogPanel finds it by index 0.
    ui::Image* card = Panel("Panel", backdrop->transform(), {0.0f, 0.0f}, size, kCardColor);
    card->SetSprite("panel");
    card->SetType(ui::ImageType::Sliced);
    backdrop->gameObject()->SetActive(false);
    return backdrop->gameObject();
}

Transform* DialogPanel(GameObject* dialog)
{
    return dialog->transform()->GetChild(0);
}

void StudioLogo(Transform* parent)
{
    Transform* logo = ui::CreateUiObject("StudioLogo", parent, {0.0f, 40.0f}, {700.0f, 520.0f})->transform();
    // Tyre and hub share the centre (0, 90), leaving 90 units between the edges of their
    // rectangles: 150 minus 60. The tyre's top at 240 and the tag's foot at -240 both stay inside
    // the 520-unit box, which ends at 260 either way.
    Panel("Tyre", logo, {0.0f, 90.0f}, {300.0f, 300.0f}, {0.92f, 0.36f, 0.12f, 1.0f})->SetSprite("ring");
    Panel("Hub", logo, {0.0f, 90.0f}, {120.0f, 120.0f}, {0.95f, 0.75f, 0.2f, 1.0f})->SetSprite("star");
    Label("Name", logo, "REDLINE GARAGE", {0.0f, -130.0f}, {700.0f, 100.0f}, 72);
    Label("Tag", logo, "games", {0.0f, -210.0f}, {700.0f, 60.0f}, 40)->SetColor({0.7f, 0.72f, 0.78f, 1.0f});
}

} // namespace game::kit
