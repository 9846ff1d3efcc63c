#pragma once

#include "platform/engine/BindingFwd.h"

#include <array>
#include <string>

namespace game
{

// The publishing account whose privacy policy applies. Each account has its own policy address
// (a setting); None has none.
enum class AccountName
{
    None = 0,
    Account1 = 1,
    Account2 = 2,
    Account3 = 3,
    Account4 = 4,
    Account5 = 5,
};

inline constexpr int kAccountCount = 5;

// Settings of one account: "/privacy/accounts/<value - 1>/url" and ".../name".
std::string AccountSettingPointer(AccountName account, std::string_view field);

} // namespace game

template <>
struct eng::EnumNames<game::AccountName>
{
    static constexpr std::array<const char*, 6> names = {"None",     "Account1", "Account2",
                                                         "Account3", "Account4", "Account5"};
};
