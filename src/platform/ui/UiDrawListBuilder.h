#pragma once

#include "platform/render/RenderFrame.h"

namespace eng
{
class SpriteTable;
}

namespace eng::ui
{

class UiSystem;

// Turns the live canvases into the renderer's UI draw list: one quad per image or raw image and
// one text run per label, in drawing order, in screen pixels, with the canvas groups' alpha
// applied. Appends to `out` (so the caller chooses when to clear it).
void BuildUiDrawList(UiSystem& ui, const SpriteTable* sprites, UiDrawList& out);

} // namespace eng::ui
