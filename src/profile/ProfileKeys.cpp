/*
 * Joins kCarPrefix and the decimal index: 3 gives "Car3".
 */
#include "profile/ProfileKeys.h"

namespace game
{

std::string CarKey(int index)
{
    return std::string(kCarPrefix) + std::to_string(index);
}

} // namespace game
