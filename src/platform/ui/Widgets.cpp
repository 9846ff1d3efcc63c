/*
 * Builds ready-made UI objects in layers: CreateUiObject makes the object with its rect and layer,
 * the panel and label builders add one graphic to it, and CreateButton combines an image, a button
 * and a child label. The new objects hang under `parent`, and the returned pointer is for further
 * set-up.
 */
#include "platform/ui/Widgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng::ui
{

GameObject* CreateUiObject(const std::string& name, Transform* parent, Vec2 position, Vec2 size)
{
    GameObject* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    object->SetLayer(layers::UI);
    return object;
}

Image* CreatePanel(const std::string& name, Transform* parent, Vec2 position, Vec2 size, Color color)
{
    auto* image = CreateUiObject(name, parent, position, size)->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* CreateLabel(const std::string& name, Transform* parent, const std::string& text, Vec2 position,
                  Vec2 size, int fontSize)
{
    auto* label = CreateUiObject(name, parent, position, size)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color::White());
    // A label on a button must not take the press from it.
    label->SetRaycastTarget(false);
    return label;
}

Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, Vec2 position,
                     Vec2 size, Color color, int fontSize)
{
    GameObject* object = CreateUiObject(name, parent, position, size);
    // The image comes first because the button needs it as its target graphic. It also receives
    // the press, as the label above it is no raycast target.
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    auto* button = object->AddComponent<Button>();
    button->SetTargetGraphic(image);
    // The label has the button's size and no offset, so its text is centred on the button; black
    // replaces CreateLabel's white.
    CreateLabel("Text", object->transform(), label, {0.0f, 0.0f}, size, fontSize)->SetColor(Color::Black());
    return button;
}

} // namespace eng::ui
