#pragma once

#include "platform/math/Types.h"
#include "platform/render/SpriteFactory.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng
{

// Packs many small sprites into one image so a UI canvas that mixes them draws in few batches.
// Each sprite keeps a border of repeated edge texels so linear filtering never reads a neighbour.
class SpriteAtlas
{
public:
    struct Entry
    {
        Rect uv{0, 0, 0, 0}; // where the sprite lies in the atlas, uv from the bottom-left
        Vec2 size{0.0f};     // texels
        Vec4 border{0.0f};   // nine-slice border in texels, as the sprite was made
    };

    // Packs the sprites (names must be unique; a repeated name keeps the first sprite and logs).
    // Returns false and logs when they do not fit in maxSize × maxSize texels.
    bool Build(const std::vector<SpriteImage>& sprites, int maxSize = 2048);

    const Image& GetImage() const { return mImage; }
    // Null for a name that was not packed.
    const Entry* Find(const std::string& name) const;
    size_t Count() const { return mEntries.size(); }

    static constexpr int kPadding = 2; // texels of repeated edge around each sprite

private:
    Image mImage;
    std::unordered_map<std::string, Entry> mEntries;
};

} // namespace eng
