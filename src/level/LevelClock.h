#pragma once

// The HUD's arithmetic, kept free of scene objects so it can be checked at its boundaries.

#include <string>

namespace game
{

// Time limit of a level in seconds, or 0 for a level number outside 1..15.
float LevelTimeLimit(int levelNum);

// Cash a completion pays with `secondsLeft` remaining: 950, 740, 620, 350 or 0 (NaN pays 0).
int RewardForTimeLeft(float secondsLeft);

// `secondsLeft` rounded to the nearest millisecond.
double RoundToMillisecond(float secondsLeft);

// The timer text into `out` (reusing its buffer): " m:ss" above 60 s, else " ss Sec"; a
// negative or NaN time shows as zero. Every text fits the string's own small buffer, so steady
// play writes it without touching the heap.
void FormatTimerText(double secondsLeft, std::string& out);

} // namespace game
