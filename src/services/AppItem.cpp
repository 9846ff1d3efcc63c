/*
 * Binds and registers the AppItem record by field name, and checks store package ids in one pass,
 * character by character, with a flag that tells whether the next one opens a part.
 */
#include "services/AppItem.h"

#include "platform/engine/Registry.h"

namespace game
{

bool IsValidPackageName(const std::string& id)
{
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    bool partStart = true;
    for (char c : id)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '.')
        {
            if (partStart) return false;
            partStart = true;
            continue;
        }
        if (partStart)
        {
            if (!letter) return false;
            partStart = false;
            ++parts;
            continue;
        }
        if (!letter && !digit && c != '_') return false;
    }
    // A set flag here means the id ended in a dot: "com." fails on that, "com" on having one part,
    // "com.foo" passes.
    return !partStart && parts >= 2;
}

void AppItem::Bind(eng::Binder<AppItem>& b)
{
    b.MB_FIELD(AppTitle)
        .MB_FIELD(VideoURL)
        .MB_FIELD(IconURL)
        .MB_FIELD(LoadingImageURL)
        .MB_FIELD(Id)
        .MB_FIELD(AccountName);
}

REGISTER_RECORD(AppItem);

} // namespace game
