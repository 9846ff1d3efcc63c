#pragma once

#include "platform/services/DailyRewardsCalendar.h"

namespace game
{

// Adds `amount` to the cash balance "Earning" (a negative amount spends) and returns the new
// balance. The balance is a 32-bit integer in the store: a sum beyond either end stops at that
// end, with a warning, instead of wrapping to the other sign.
int AddToEarning(int amount);

// Where a claim of the daily-rewards calendar pays: the day's amount goes to the balance
// through AddToEarning and is kept in "DailyGet" for the doubled reward.
eng::DailyRewardsCalendar::Payout DailyRewardsPayout();

} // namespace game
