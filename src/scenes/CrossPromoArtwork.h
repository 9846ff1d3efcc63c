#pragma once

#include <string>

namespace game
{

// The account fallback's built-in artwork, drawn in code and registered as sprites (again on each call, so a
// new renderer has them): the publisher's icon and its wide promo picture. Returns the sprite names.
std::string CrossPromoAccountIcon();
std::string CrossPromoAccountPromo();

} // namespace game
