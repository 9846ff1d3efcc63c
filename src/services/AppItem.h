#pragma once

#include "platform/engine/BindingFwd.h"

#include <string>

namespace game
{

// One promoted app of the descriptor; every value is text, "-" for a medium it does not have.
struct AppItem
{
    std::string AppTitle;        // shown under the promotion
    std::string VideoURL;        // promo video address or "-"
    std::string IconURL;         // icon address or "-"
    std::string LoadingImageURL; // large promo image address or "-"
    std::string Id;              // store package id
    std::string AccountName;     // publisher account shown on the loading window

    static void Bind(eng::Binder<AppItem>& b);
};

// A store package id: two or more dot-separated parts, each a letter then letters, digits or
// '_', at most 255 bytes. Only such an id goes into a store address.
bool IsValidPackageName(const std::string& id);

} // namespace game
