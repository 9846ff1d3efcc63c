#pragma once

#include "platform/audio/AudioClip.h"

namespace eng
{

// Recipes for the jingles and the two music loops. The loops are rendered into circular buffers, so a
// note or a drum that rings past the end of the last bar carries on over the start of the first, as
// it would when the loop repeats. Each recipe is a pure function of the sample rate (its noise comes
// from a fixed seed), so it renders the same samples on any thread and on every run.
class MusicSynth
{
public:
    static constexpr double kMusicLoudness = -16.0;   // LUFS the loops are scaled to
    static constexpr float kMusicPeakCeiling = 0.89f; // about −1 dBFS

    static ClipPtr JingleCompleted(int sampleRate); // one-shot rising major arpeggio and chord, 1.8 s
    static ClipPtr JingleFailed(int sampleRate);    // one-shot falling "wah-wah", 2.2 s
    // Loop, 16 bars at 80 bpm (48 s) in C major: pad, arpeggio, bass, brushed drums from bar 5 and a
    // flute melody in two eight-bar halves (the second moves to the relative minor).
    static ClipPtr MenuMusic(int sampleRate);
    // Loop, 24 bars at 120 bpm (48 s) in A minor: kick on every beat, snare, hats, driving eighth-note
    // bass, chord stabs and a lead over three eight-bar sections, the last opening with an arpeggio.
    static ClipPtr LevelMusic(int sampleRate);
};

} // namespace eng
