#pragma once

#include <array>
#include <cstdint>

// The demonstration video's frames: one solid colour per second, in this order, so a decoder
// test knows what each frame must look like.
namespace demo
{

struct Rgb
{
    uint8_t r, g, b;
};

inline constexpr int kVideoWidth = 640;
inline constexpr int kVideoHeight = 360;
inline constexpr int kVideoFps = 24;
inline constexpr int kVideoSeconds = 3;
inline constexpr std::array<Rgb, kVideoSeconds> kVideoColours = {
    {{220, 40, 40}, {40, 200, 60}, {40, 80, 220}}};

} // namespace demo
