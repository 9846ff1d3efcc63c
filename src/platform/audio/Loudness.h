#pragma once

#include <span>

namespace eng
{

// Integrated loudness of a mono signal in LUFS, the broadcast meter's way: K-weighted (a high
// shelf for the head, a high-pass for the lows), 400 ms blocks overlapping by 75 %, blocks under
// −70 LUFS and then those 10 LU under the mean left out. A full-scale 1 kHz sine reads about −3.
// A signal with no block above the gate reads −70 or lower.
double IntegratedLoudness(std::span<const float> mono, int sampleRate);

} // namespace eng
