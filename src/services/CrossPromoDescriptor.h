#pragma once

#include "platform/engine/BindingFwd.h"
#include "services/AppItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game
{

// The promotion descriptor: a version and the apps, in list order.
struct CrossPromoDescriptor
{
    static constexpr int kMaxApps = 64; // apps past this are dropped (logged)
    static constexpr const char* kListKey = "AppsList-Android";

    int32_t Version = 0;
    int32_t AppsCount = 0; // = Items.size()
    std::vector<AppItem> Items;

    // Parses a descriptor text. "Version" must be a whole number within 32 bits (3 or 3.0);
    // the list must be an array of objects whose values are strings. A missing medium reads "-",
    // a missing text "". Any other shape writes "SelfCrossPromo: Json parse error" (and the
    // reason) and yields nothing. An app whose "Id" is not a package name is logged here once.
    static std::optional<CrossPromoDescriptor> Parse(const std::string& text);

    static void Bind(eng::Binder<CrossPromoDescriptor>& b);
};

} // namespace game
