#pragma once

namespace game
{

// Selects the stored "Graphics" level at start-up, so a saved choice holds from the first frame
// of the next launch and not only once the settings dialog opens. With nothing stored the
// renderer keeps its own start (a software rasteriser starts at the lowest level). A stored
// value outside the levels is clamped by the renderer, with a log line.
void ApplyStoredQuality();

} // namespace game
