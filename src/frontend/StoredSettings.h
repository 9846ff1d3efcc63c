#pragma once

// Start-up steps that apply what the profile stores before the first scene, so a choice holds
// from the first frame of the next launch on every screen, whichever scene the run starts in.

namespace game
{

// Selects the stored "Graphics" level. Without it the settings dialog would apply it only when
// opened, and a saved level would be ignored at the next launch. With nothing stored the
// renderer keeps its own start (a software rasteriser starts at the lowest level). A stored
// value outside the levels is clamped by the renderer, with a log line.
void ApplyStoredQuality();

// Makes the stored language current when one was chosen ("isLanguageSelected" 1); an index
// outside the shipped languages uses language 0, logged, and the profile is left as it is.
void ApplyStoredLanguage();

} // namespace game
