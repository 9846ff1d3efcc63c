/*
 * Maps an account to its settings path, shifting to zero-based entries: Account3 uses entry 2.
 */
#include "frontend/AccountName.h"

#include <fmt/format.h>

namespace game
{

std::string AccountSettingPointer(AccountName account, std::string_view field)
{
    return fmt::format("/privacy/accounts/{}/{}", static_cast<int>(account) - 1, field);
}

} // namespace game
