/*
 * Paints a picture pixel by pixel and registers it with the current runtime's RenderSystem under a
 * fixed name, which goes back to the caller as the handle to the sprite. Both public functions
 * take this same path with their own name and size, and need a current Runtime that has the
 * service.
 */
#include "scenes/CrossPromoArtwork.h"

#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteFactory.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{

constexpr const char* kIcon = "CrossPromoAccountIcon";
constexpr const char* kPromo = "CrossPromoAccountPromo";

uint8_t Channel(float value)
{
    // Clamping first keeps the cast within 0 to 255, and the added 0.5 rounds to nearest: 0.5
    // becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A road at dusk with two wheels on it: the studio's mark, at any size.
eng::Image DrawMark(int width, int height)
{
    eng::Image image(width, height);
    // Scaled by the shorter side, so the wheels stay round at any aspect: 128 by 128 gives r =
    // 20.48, 512 by 288 gives 46.08.
    const float r = 0.16f * static_cast<float>(std::min(width, height));
    const float cy = 0.62f * static_cast<float>(height);
    const float cx[2] = {0.5f * width - 1.3f * r, 0.5f * width + 1.3f * r};
    for (int y = 0; y < height; ++y)
    {
        const float t = static_cast<float>(y) / static_cast<float>(height);
        for (int x = 0; x < width; ++x)
        {
            float red = 0.95f - 0.35f * t, green = 0.45f + 0.1f * t, blue = 0.15f + 0.45f * t;
            // The road begins at 0.62 + 0.16 = 0.78 of the height, just where the wheels' lowest
            // points fall when the height is the shorter side.
            if (t > 0.78f) red = green = blue = 0.18f;
            for (float c : cx)
            {
                const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - cy);
                if (d < r && d > 0.62f * r) red = green = blue = 0.08f;
            }
            image.Set(x, y, {Channel(red), Channel(green), Channel(blue), 255});
        }
    }
    return image;
}

std::string Registered(const char* name, int width, int height)
{
    eng::RenderSystem& render = eng::Runtime::Current().Service<eng::RenderSystem>();
    render.RegisterSprite(eng::SpriteImage{name, DrawMark(width, height)});
    return name;
}

} // namespace

std::string CrossPromoAccountIcon()
{
    return Registered(kIcon, 128, 128);
}

std::string CrossPromoAccountPromo()
{
    return Registered(kPromo, 512, 288);
}

} // namespace game
