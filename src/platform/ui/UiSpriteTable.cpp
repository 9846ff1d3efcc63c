/*
 * Keeps UI sprites by name and hands out pointers to its own entries, warning once for a name it
 * lacks.
 */
#include "platform/ui/UiSpriteTable.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace eng::ui
{

void UiSpriteTable::Register(std::string name, const UiSprite& sprite)
{
    // Must come before the move below empties `name`; forgetting the miss lets Find warn again if
    // the sprite is later removed.
    mReportedMisses.erase(name);
    mSprites[std::move(name)] = sprite;
}

void UiSpriteTable::Remove(std::string_view name)
{
    auto found = mSprites.find(std::string(name));
    if (found != mSprites.end()) mSprites.erase(found);
}

const UiSprite* UiSpriteTable::Find(std::string_view name) const
{
    auto found = mSprites.find(std::string(name));
    if (found != mSprites.end()) return &found->second;
    if (mReportedMisses.insert(std::string(name)).second)
        Log::Warning(fmt::format("UI sprite '{}' is not loaded; it draws as a plain quad", name));
    return nullptr;
}

} // namespace eng::ui
