/*
 * Packs sprites into one square image and records where each one landed. Build first finds the
 * smallest power-of-two size, from 64 up, whose shelves hold every sprite, and only then copies
 * pixels and fills the entries that Find looks up. A failed Build leaves the atlas empty, since
 * the old contents are dropped at the start. Pointers from Find do not survive another Build.
 */
#include "platform/render/SpriteAtlas.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <numeric>

namespace eng
{

bool SpriteAtlas::Build(const std::vector<SpriteImage>& sprites, int maxSize)
{
    mEntries.clear();
    mImage = Image();

    // Tallest first onto shelves; try growing square sizes until everything fits.
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Going by falling height means the first sprite on a shelf sets its height. The stable sort
    // keeps equal heights in input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sprites[a].image.height > sprites[b].image.height; });
    struct Placement
    {
        int x = 0, y = 0;
    };
    std::vector<Placement> placed(sprites.size());
    int size = 64;
    for (;; size *= 2)
    {
        if (size > maxSize)
        {
            Log::Error("sprite atlas: " + std::to_string(sprites.size()) + " sprites do not fit in " +
                       std::to_string(maxSize) + "x" + std::to_string(maxSize));
            return false;
        }
        int x = 0, y = 0, shelf = 0;
        bool fits = true;
        for (size_t i : order)
        {
            const int w = sprites[i].image.width + 2 * kPadding;
            const int h = sprites[i].image.height + 2 * kPadding;
            if (x + w > size)
            {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            // The padding counts too: a 64-texel sprite needs 68, so it fails at 64 and the search
            // moves on to 128.
            if (w > size || y + h > size)
            {
                fits = false;
                break;
            }
            placed[i] = {x, y};
            x += w;
            shelf = std::max(shelf, h);
        }
        if (fits) break;
    }

    mImage = Image(size, size);
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const SpriteImage& sprite = sprites[i];
        // The first sprite of a name wins; the repeat still took up room in the layout.
        if (mEntries.count(sprite.name))
        {
            Log::Warning("sprite atlas: a second sprite named '" + sprite.name + "' was left out");
            continue;
        }
        const Image& src = sprite.image;
        const int ox = placed[i].x + kPadding, oy = placed[i].y + kPadding;
        for (int y = -kPadding; y < src.height + kPadding; ++y)
        {
            for (int x = -kPadding; x < src.width + kPadding; ++x)
            {
                // Clamping the source position repeats the edge texels out into the padding.
                const int sx = std::clamp(x, 0, src.width - 1), sy = std::clamp(y, 0, src.height - 1);
                mImage.Set(ox + x, oy + y, src.At(sx, sy));
            }
        }
        // Image rows run from the top; uv runs from the bottom.
        const float s = float(size);
        Entry entry;
        // In a 64-texel atlas, a 16-texel-high sprite at oy = 2 starts at v = (64 - 2 - 16) / 64 =
        // 0.71875. The rect leaves the padding out.
        entry.uv = Rect{float(ox) / s, float(size - oy - src.height) / s, float(src.width) / s,
                        float(src.height) / s};
        entry.size = Vec2(float(src.width), float(src.height));
        entry.border = sprite.border;
        mEntries.emplace(sprite.name, entry);
    }
    return true;
}

const SpriteAtlas::Entry* SpriteAtlas::Find(const std::string& name) const
{
    auto it = mEntries.find(name);
    return it == mEntries.end() ? nullptr : &it->second;
}

} // namespace eng
