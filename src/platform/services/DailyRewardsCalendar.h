#pragma once

#include "platform/device/WallClock.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace eng
{

class GameObject;
class Transform;

namespace ui
{
class Button;
class Image;
class Text;
} // namespace ui

// A calendar of daily rewards. The scene gives the amount of each day; the player may claim once
// per local day (the date comes from the wall clock, virtual in automation). Each claim pays the
// current day's amount and moves to the next day, wrapping after the last one; a missed day
// does not reset the run. What a claim pays into is handed in by the game (`SetPayout`): the
// calendar knows no profile key of its own, and claims nothing until it is told.
//
// State (the date of the last claim and the day index) lives in a JSON file of the data folder,
// written atomically after every claim. A damaged state file is logged, moved aside and replaced
// by fresh state, so the claim of the day is never blocked by it.
class DailyRewardsCalendar : public Behaviour
{
public:
    static constexpr const char* kStateFile = "daily_rewards.json";

    // Where a claim pays: `addToBalance` adds the day's amount to the player's balance (the
    // game's own addition, with its rules at the ends of the range), and the integer preference
    // `lastAmountKey` keeps the amount claimed last.
    struct Payout
    {
        std::function<void(int amount)> addToBalance;
        std::string lastAmountKey;
    };

    // The panel's words, in the interface language the game chooses (set before BuildPanel).
    struct Texts
    {
        std::string title = "Daily Rewards";
        std::string day = "Day"; // before the day's number
        std::string claim = "Claim";
        std::string toClaim = "to claim"; // "Day 3: 200 to claim"
        std::string noRewards = "No rewards today";
        std::string comeBack = "Come back tomorrow";
    };

    std::vector<int> amounts; // the amount of each day, in order
    Texts texts;

    void SetPayout(Payout payout) { mPayout = std::move(payout); }

    // True when today's reward has not been claimed yet, there is a day to pay and somewhere to
    // pay it.
    bool CanClaim() const;
    // Pays today's amount; returns it, or 0 when nothing could be claimed (with a log line).
    int Claim();
    // The day to be paid by the next claim, from 0.
    int dayIndex() const;
    // "yyyy-mm-dd" of the last claim, local time; empty before the first.
    const std::string& lastClaimDate() const;

    // Builds the calendar's own panel under `parent` (a canvas or a panel): a title, one cell per
    // day with its amount, a "Claim" button bound to Claim and a status line. Returns the panel
    // object ("DailyRewards"). The panel follows the state as claims and days pass.
    GameObject* BuildPanel(Transform* parent);

    // The local calendar date of `time` as "yyyy-mm-dd".
    static std::string LocalDate(WallClock::TimePoint time);

    void Awake() override;
    void Update() override;

    static void Bind(Binder<DailyRewardsCalendar>& b);

private:
    void EnsureLoaded() const;
    void Load() const;
    void Save();
    void RefreshPanel();
    int DayCount() const { return static_cast<int>(amounts.size()); }
    bool HasPayout() const { return mPayout.addToBalance && !mPayout.lastAmountKey.empty(); }

    Payout mPayout;

    // Read from the state file on first use, which may come through a const accessor.
    mutable bool mLoaded = false;
    mutable std::string mLastClaimDate;
    mutable int mDayIndex = 0;

    Ref<GameObject> mPanel;
    std::vector<Ref<ui::Image>> mCells;
    Ref<ui::Button> mClaimButton;
    Ref<ui::Text> mStatus;
    int mShownState = -1; // what the panel last showed, to refresh only on change
};

} // namespace eng
