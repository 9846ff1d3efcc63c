/*
 * Turns the UI tree into a flat list of quads and texts in screen pixels. RenderSystem calls
 * DrawCanvases, which hands the UiSystem to BuildUiDrawList; the walk visits nodes, and each live,
 * enabled Image, RawImage or Text on them is emitted. Place splits a node's map into an upright
 * rect, a pivot and a turn, which the emitters copy before adding colour and content. Entries are
 * added in walk order, then in component order within an object.
 */
#include "platform/ui/UiDrawListBuilder.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteTable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng::ui
{

namespace
{
// Where a node's rect lands on screen: an upright rect about the pivot pixel, then a turn.
struct Placement
{
    // Screen pixels before the turn, with width and height made non-negative by Place.
    Rect rect;
    // The turn is about this point, which need not be the centre of the rect.
    Vec2 pivot;
    float rotation = 0.0f; // degrees, counter-clockwise
    float scale = 1.0f;    // pixels per local unit, vertically (for font sizes)
};

Placement Place(const UiNode& node)
{
    const Affine2& m = node.toScreen;
    // The lengths of the mapped axes are the scales. With scale 2 and the pivot at x = 400, a
    // local rect from -50 and 100 wide starts at 300 and is 200 wide.
    float sx = glm::length(m.x);
    float sy = glm::length(m.y);
    // Lengths lose the sign, so a mirror is put on the vertical axis whichever axis was flipped. A
    // flip in x gives a rotation of 180 degrees plus this vertical flip, which together equal the
    // original map.
    if (m.Determinant() < 0.0f) sy = -sy; // a mirrored axis
    Placement p;
    p.pivot = m.o;
    p.rotation = std::atan2(m.x.y, m.x.x) * (180.0f / glm::pi<float>());
    p.rect = {m.o.x + node.rect.x * sx, m.o.y + node.rect.y * sy, node.rect.width * sx,
              node.rect.height * sy};
    // A negative size delta can make the width negative even though sx is not; the edge is moved
    // so the same area is covered.
    if (p.rect.width < 0.0f)
    {
        p.rect.x += p.rect.width;
        p.rect.width = -p.rect.width;
    }
    // A mirrored node arrives here: y 20 with height -100 becomes y -80 with height 100.
    if (p.rect.height < 0.0f)
    {
        p.rect.y += p.rect.height;
        p.rect.height = -p.rect.height;
    }
    // Font sizes need a positive factor even when the node is mirrored.
    p.scale = std::fabs(sy);
    return p;
}

Rect FitAspect(const Rect& rect, const Vec2& size)
{
    // Without a positive size on both sides there is no ratio to keep, so the rect is returned as
    // it is.
    if (size.x <= 0.0f || size.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
    float aspect = size.x / size.y;
    Rect out = rect;
    // The wider rect loses width and the taller one height. A square sprite in a 200 by 100 rect
    // becomes 100 wide and moves 50 to the right, which centres it.
    if (rect.width / rect.height > aspect)
    {
        out.width = rect.height * aspect;
        out.x += (rect.width - out.width) * 0.5f;
    }
    else
    {
        out.height = rect.width / aspect;
        out.y += (rect.height - out.height) * 0.5f;
    }
    return out;
}

UiFillMethod ToRender(FillMethod method)
{
    switch (method)
    {
    case FillMethod::Horizontal:
        return UiFillMethod::Horizontal;
    case FillMethod::Vertical:
        return UiFillMethod::Vertical;
    case FillMethod::Radial360:
        return UiFillMethod::Radial360;
    }
    // Reached only by a value outside the enumerators, which then draws without a fill method.
    return UiFillMethod::None;
}

void EmitImage(const Image& image, const UiNode& node, const SpriteTable* sprites, UiDrawList& out)
{
    Placement p = Place(node);
    UiQuad quad;
    quad.rect = p.rect;
    quad.rotation = p.rotation;
    quad.pivot = p.pivot;
    Color color = image.DrawColor();
    // The node's alpha multiplies the graphic's own, so fading a node fades its colour without
    // altering the component.
    color.a *= node.alpha;
    quad.color = color;
    const Sprite* sprite =
        image.sprite().empty() || sprites == nullptr ? nullptr : sprites->Find(image.sprite());
    // With no name, no table or no match the texture stays unset and the quad is still added in
    // its colour.
    if (sprite != nullptr) quad.texture = sprite->texture;
    switch (image.type())
    {
    case ImageType::Simple:
        if (image.preserveAspect() && sprite != nullptr) quad.rect = FitAspect(quad.rect, sprite->size);
        break;
    case ImageType::Sliced:
        if (sprite != nullptr)
        {
            quad.sliceBorder = sprite->border;
            quad.textureSize = sprite->size;
            // This is the canvas's factor and not p.scale, so a scale on the element itself does
            // not enter the border scale.
            quad.sliceScale = node.canvas != nullptr ? node.canvas->scaleFactor() : 1.0f;
        }
        break;
    case ImageType::Filled:
        // The aspect fit precedes the fill settings, so the fill amount applies to the fitted rect
        // rather than the whole element.
        if (image.preserveAspect() && sprite != nullptr) quad.rect = FitAspect(quad.rect, sprite->size);
        quad.fillMethod = ToRender(image.fillMethod());
        quad.fillOrigin = image.fillOrigin();
        quad.fillAmount = image.fillAmount();
        quad.fillClockwise = image.fillClockwise();
        break;
    }
    out.Add(quad);
}

void EmitRawImage(const RawImage& raw, const UiNode& node, const SpriteTable* sprites, UiDrawList& out)
{
    Placement p = Place(node);
    UiQuad quad;
    quad.rect = p.rect;
    quad.rotation = p.rotation;
    quad.pivot = p.pivot;
    Color color = raw.DrawColor();
    color.a *= node.alpha;
    quad.color = color;
    quad.texture = raw.texture();
    // An explicit handle wins; the name is looked up only without one, and a failed look-up leaves
    // the texture unset.
    if (!quad.texture && !raw.textureName().empty() && sprites != nullptr)
    {
        if (const Sprite* sprite = sprites->Find(raw.textureName())) quad.texture = sprite->texture;
    }
    quad.uv = raw.uvRect();
    out.Add(quad);
}

void Align(TextAnchor anchor, UiText& text)
{
    // Relies on TextAnchor listing rows from the top, each from left to right. MiddleRight is 5: 5
    // % 3 = 2 picks Right and 5 / 3 = 1 picks Middle. Reordering the enum would break this, and a
    // value out of range falls back to the upper left.
    int i = static_cast<int>(anchor);
    if (i < 0 || i > 8) i = 0;
    static constexpr TextAlignH kH[3] = {TextAlignH::Left, TextAlignH::Center, TextAlignH::Right};
    static constexpr TextAlignV kV[3] = {TextAlignV::Top, TextAlignV::Middle, TextAlignV::Bottom};
    text.alignH = kH[i % 3];
    text.alignV = kV[i / 3];
}

void EmitText(const Text& label, const UiNode& node, UiDrawList& out)
{
    if (label.text().empty()) return;
    Placement p = Place(node);
    UiText text;
    text.text = label.text();
    text.font = label.font();
    text.rect = p.rect;
    text.rotation = p.rotation;
    text.pivot = p.pivot;
    Color color = label.DrawColor();
    color.a *= node.alpha;
    text.color = color;
    Align(label.alignment(), text);
    text.wrap = label.wrap();
    text.truncateVertical = label.truncateVertical();
    text.lineSpacing = label.lineSpacing();
    text.bestFit = label.bestFit();
    // Best fit starts from the maximum size and ignores fontSize. At scale 1.5 a maximum of 40
    // gives 60 pixels and a minimum of 10 gives 15.
    float size = static_cast<float>(label.bestFit() ? label.maxSize() : label.fontSize());
    text.fontSize = size * p.scale;
    text.minFontSize = static_cast<float>(label.minSize()) * p.scale;
    out.Add(text);
}

// The canvases are the bottom of the frame's 2D list: the overlays (ads) and toasts go over them.
constexpr int kCanvasesOrder = 0;

void DrawCanvases(Runtime& runtime, const SpriteTable& sprites, UiDrawList& out)
{
    // A runtime without a UiSystem adds nothing to the list.
    if (UiSystem* ui = runtime.FindService<UiSystem>()) BuildUiDrawList(*ui, &sprites, out);
}

// The constant exists for its initialiser, which registers the source during static initialisation
// without a call from elsewhere.
const bool kCanvasesRegistered = RenderSystem::RegisterDrawListSource(kCanvasesOrder, &DrawCanvases);
} // namespace

void BuildUiDrawList(UiSystem& ui, const SpriteTable* sprites, UiDrawList& out)
{
    ui.Walk(
        [&](const UiNode& node)
        {
            for (const auto& component : node.object->components())
            {
                const Component* c = component.get();
                // This is what hides a Toggle's mark while it is off, since the toggle disables
                // that graphic.
                if (!c->IsAlive() || !c->enabled()) continue;
                // A component matches at most one branch, but an object with several graphics
                // emits each of them.
                if (const auto* image = dynamic_cast<const Image*>(c))
                    EmitImage(*image, node, sprites, out);
                else if (const auto* raw = dynamic_cast<const RawImage*>(c))
                    EmitRawImage(*raw, node, sprites, out);
                else if (const auto* text = dynamic_cast<const Text*>(c))
                    EmitText(*text, node, out);
            }
            return true;
        });
}

} // namespace eng::ui
