/*
 * Keeps sprites by name for drawing; a pointer from Find holds until that name is removed, and
 * registering the name again changes the sprite behind it.
 */
#include "platform/render/SpriteTable.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng
{

void SpriteTable::Register(std::string name, const Sprite& sprite)
{
    // Forgetting the miss lets a later removal be reported again. It must come before the move
    // empties name.
    mReportedMisses.erase(name);
    mSprites[std::move(name)] = sprite;
}

void SpriteTable::Remove(std::string_view name)
{
    auto found = mSprites.find(std::string(name));
    if (found != mSprites.end()) mSprites.erase(found);
}

const Sprite* SpriteTable::Find(std::string_view name) const
{
    auto found = mSprites.find(std::string(name));
    if (found != mSprites.end()) return &found->second;
    // The insert succeeds only for a name not yet reported, which keeps a lookup made every frame
    // from flooding the log.
    if (mReportedMisses.insert(std::string(name)).second)
        Log::Warning(fmt::format("UI sprite '{}' is not loaded; it draws as a plain quad", name));
    return nullptr;
}

} // namespace eng
