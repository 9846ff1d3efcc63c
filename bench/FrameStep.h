#pragma once

// One frame at 60 frames a second: the step the benchmarks advance time by.
inline constexpr float kFrame = 1.0f / 60.0f;
