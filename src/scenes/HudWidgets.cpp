/*
 * Builds the widgets of the level's screens in layers. Node and Stretched make an anchored
 * rectangle, Picture and Caption put a sprite or a label on one, and Frame, RoundButton and
 * PanelButton compose those into finished controls. Each builder creates its objects under the
 * given parent and returns the part a caller goes on to configure. Layered parts are created from
 * back to front, so the order of the calls inside a builder matters.
 */
#include "scenes/HudWidgets.h"

#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace game::hud
{

using namespace eng;

namespace
{
const Color kButtonBody{1.0f, 1.0f, 1.0f, 0.62f};
const Color kFrameBody{0.06f, 0.07f, 0.1f, 0.86f};
constexpr int kCaptionMinSize = 18; // canvas units: still readable on a phone

// Dark slate at rest, orange while held, faded when disabled.
ui::ColorBlock HeldLook()
{
    // The body under this tint is white at 0.62 alpha. The pressed alpha of 1.4 makes up for that:
    // 0.62 × 1.4 is about 0.87, so a held button looks more solid than one at rest.
    ui::ColorBlock colors;
    colors.normalColor = Color{0.1f, 0.12f, 0.16f, 1.0f};
    colors.pressedColor = Color{1.0f, 0.6f, 0.1f, 1.4f};
    colors.disabledColor = Color{0.1f, 0.12f, 0.16f, 0.4f};
    return colors;
}

ui::ColorBlock PanelLook()
{
    ui::ColorBlock colors;
    colors.pressedColor = Color{0.7f, 0.7f, 0.7f, 1.0f};
    colors.disabledColor = Color{0.45f, 0.45f, 0.45f, 0.8f};
    return colors;
}
} // namespace

// Both anchors are the same point, so the object keeps `size` whatever its parent measures. The
// position is set again after the anchors because it is measured from them: anchor {1, 1} with
// position {-210, -220} lands 210 units left of and 220 below the parent's top right corner.
GameObject* Node(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size)
{
    GameObject* object = ui::CreateUiObject(name, parent, position, size);
    auto* rect = object->GetComponent<ui::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    return object;
}

// With the anchors on opposite corners, the size is what is added to the parent's own, so zero
// means an exact cover that follows the parent.
GameObject* Stretched(const std::string& name, Transform* parent)
{
    GameObject* object = ui::CreateUiObject(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    object->GetComponent<ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return object;
}

ui::Image* Picture(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   const std::string& sprite, Color color)
{
    auto* image = Node(name, parent, anchor, position, size)->AddComponent<ui::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // Icons and rings lie over button bodies and must not become the pointer's target. Frame turns
    // this back on for its border.
    image->SetRaycastTarget(false);
    return image;
}

ui::Text* Caption(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                  const std::string& text, int fontSize, Color color)
{
    ui::Text* label = ui::CreateLabel(name, parent, text, position, size, fontSize);
    auto* rect = label->GetComponent<ui::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    label->SetColor(color);
    return label;
}

ui::Image* Blocker(const std::string& name, Transform* parent, float alpha)
{
    auto* image = Stretched(name, parent)->AddComponent<ui::Image>();
    image->SetColor(Color{0.0f, 0.0f, 0.0f, alpha});
    return image;
}

ui::Image* Frame(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                 Color outline)
{
    ui::Image* border = Picture(name, parent, anchor, position, size, "panel", outline);
    border->SetType(ui::ImageType::Sliced);
    // The panel takes presses itself, so they do not reach what lies behind it.
    border->SetRaycastTarget(true);
    // Twelve units less each way leaves a 6-unit outline on every side: a 380×120 frame gets a
    // 368×108 body.
    ui::Image* body =
        Picture("Body", border->transform(), kCentre, {0.0f, 0.0f}, size - Vec2(12.0f), "panel", kFrameBody);
    body->SetType(ui::ImageType::Sliced);
    return border;
}

ui::Button* RoundButton(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position,
                        float diameter, const std::string& icon, float iconDegrees)
{
    GameObject* object = Node(name, parent, anchor, position, {diameter, diameter});
    auto* body = object->AddComponent<ui::Image>();
    body->SetSprite("circle");
    body->SetColor(kButtonBody);
    auto* button = object->AddComponent<ui::Button>();
    // Only the body changes colour with the button's state; the ring and the icon keep theirs.
    button->SetTargetGraphic(body);
    button->SetColors(HeldLook());
    Picture("Ring", object->transform(), kCentre, {0.0f, 0.0f}, {diameter, diameter}, "ring",
            Color{1.0f, 1.0f, 1.0f, 0.85f});
    ui::Image* glyph = Picture("Icon", object->transform(), kCentre, {0.0f, 0.0f},
                               {diameter * 0.56f, diameter * 0.56f}, icon, Color::White());
    // Only the glyph turns, which lets one arrow sprite serve all directions.
    glyph->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, iconDegrees));
    return button;
}

// The layout scales with the height. At 200 units the icon is 100 high and centred 24 above the
// middle (-26 to 74), and the caption box is 60 high and centred 60 below it (-90 to -30), so the
// two stay 4 units apart.
ui::Button* PanelButton(const std::string& name, Transform* parent, Vec2 position, Vec2 size,
                        const std::string& icon, const std::string& caption, Color color)
{
    GameObject* object = Node(name, parent, kCentre, position, size);
    auto* body = object->AddComponent<ui::Image>();
    body->SetSprite("panel");
    body->SetType(ui::ImageType::Sliced);
    body->SetColor(color);
    auto* button = object->AddComponent<ui::Button>();
    button->SetTargetGraphic(body);
    button->SetColors(PanelLook());
    // The caption is the first child: scripts recolour it (the results' next button).
    ui::Text* label =
        Caption("Text", object->transform(), kCentre, {0.0f, -size.y * 0.3f}, {size.x, size.y * 0.3f},
                caption, static_cast<int>(size.y * 0.2f), Color{0.1f, 0.1f, 0.1f, 1.0f});
    // A translation longer than the English shrinks to fit on one line instead of losing letters.
    label->SetWrap(false);
    // The size just built is the ceiling, so best fit can only shrink the text. A height of 100
    // gives a range of 18 to 20.
    label->SetMaxSize(label->fontSize());
    label->SetMinSize(kCaptionMinSize);
    label->SetBestFit(true);
    const float iconSize = size.y * 0.5f;
    Picture("Icon", object->transform(), kCentre, {0.0f, size.y * 0.12f}, {iconSize, iconSize}, icon,
            Color{0.1f, 0.1f, 0.1f, 1.0f});
    return button;
}

} // namespace game::hud
