#pragma once

#include "platform/audio/AudioClip.h"

namespace eng
{

// Recipes for the jingles and the two music loops. The loops are rendered into circular buffers, so a
// note or a drum that rings past the end of the last bar carries on over the start of the first, as
// it would when the loop repeats.
class MusicSynth
{
public:
    static ClipPtr JingleCompleted(int sampleRate); // one-shot rising major arpeggio and chord, 1.8 s
    static ClipPtr JingleFailed(int sampleRate);    // one-shot falling "wah-wah", 2.2 s
    static ClipPtr MenuMusic(int sampleRate);       // loop, 4 bars at 90 bpm: pad, arpeggio, bass
    static ClipPtr LevelMusic(int sampleRate);      // loop, 4 bars at 120 bpm: drums, bass, lead
};

} // namespace eng
