#pragma once

#include "platform/math/Types.h"
#include "platform/render/RenderTypes.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace eng
{

// A sprite as the UI draws it: the texture, its size and its nine-slice border.
struct Sprite
{
    TextureHandle texture;
    Vec2 size{0.0f};   // texels
    Vec4 border{0.0f}; // texels kept at size when sliced: left, bottom, right, top
};

// Sprites by name, filled by whoever uploads the textures (the renderer registers every texture it holds as a
// sprite).
class SpriteTable
{
public:
    void Register(std::string name, const Sprite& sprite);
    void Remove(std::string_view name);
    // Null for an unknown name; the first miss of each name is logged as a warning.
    const Sprite* Find(std::string_view name) const;
    size_t size() const { return mSprites.size(); }

private:
    std::unordered_map<std::string, Sprite> mSprites;
    mutable std::unordered_set<std::string> mReportedMisses;
};

} // namespace eng
