/*
 * Runs a reward calendar in which a claim pays the current day's amount, records today's date,
 * advances the day index and writes both to the state file. That state is read lazily: the public
 * accessors, Claim and BuildPanel go through EnsureLoaded first, so they work even before Awake.
 * Whether a claim is due rests on comparing today's local date with the stored one. The panel is a
 * view of this state: Update watches for a change and RefreshPanel repaints the cells, button and
 * status line. SetPayout has to come before a claim can succeed.
 */
#include "platform/services/DailyRewardsCalendar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

#include <ctime>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace eng
{

namespace
{

constexpr int kColumns = 7;
const Vec2 kCellSize{180.0f, 180.0f};
constexpr float kCellGap = 24.0f;
const Color kPanelColor{0.08f, 0.09f, 0.12f, 0.95f};
const Color kClaimedColor{0.25f, 0.55f, 0.3f, 1.0f};
const Color kTodayColor{0.95f, 0.62f, 0.12f, 1.0f};
const Color kUpcomingColor{0.3f, 0.32f, 0.38f, 1.0f};

// "yyyy-mm-dd": four digits, a dash, two digits, a dash, two digits.
bool IsDate(const std::string& text)
{
    // Only the shape is checked, so "2024-99-99" passes. That is enough here, since the date is
    // just compared for equality with LocalDate's output.
    if (text.size() != 10) return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

} // namespace

std::string DailyRewardsCalendar::LocalDate(WallClock::TimePoint time)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give "2024-01-05". The zero
    // padding keeps the text in the form IsDate accepts.
    return fmt::format("{:04}-{:02}-{:02}", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

void DailyRewardsCalendar::Awake()
{
    EnsureLoaded();
}

void DailyRewardsCalendar::EnsureLoaded() const
{
    if (mLoaded) return;
    // Set before loading, so a missing or damaged file is tried once and not read again on each
    // later access.
    mLoaded = true;
    Load();
}

void DailyRewardsCalendar::Load() const
{
    DataFolder folder(Runtime::Current());
    std::optional<std::string> text = folder.ReadText(kStateFile);
    if (!text) return; // first launch (or unreadable, already logged): fresh state
    std::string problem;
    try
    {
        // Malformed text throws and ends in the catch below, which reports it through `problem`
        // just like a wrong field.
        nlohmann::json state = nlohmann::json::parse(*text);
        if (!state.is_object())
            problem = "not a JSON object";
        else if (!state.contains("lastClaimDate") || !state["lastClaimDate"].is_string())
            problem = "'lastClaimDate' is not a string";
        else if (!state.contains("dayIndex") || !state["dayIndex"].is_number_integer())
            problem = "'dayIndex' is not an integer";
        else
        {
            std::string date = state["lastClaimDate"].get<std::string>();
            // Read as 64 bits so that the range check comes before the narrowing to int:
            // 3000000000 is refused instead of being cut to some other index. The day count plays
            // no part here; dayIndex() wraps the value later.
            int64_t index = state["dayIndex"].get<int64_t>();
            // An empty date is valid and means that no claim has been made.
            if (!date.empty() && !IsDate(date))
                problem = "'lastClaimDate' is not a yyyy-mm-dd date";
            else if (index < 0 || index > 1000000)
                problem = "'dayIndex' is out of range";
            else
            {
                mLastClaimDate = std::move(date);
                mDayIndex = static_cast<int>(index);
            }
        }
    }
    catch (const nlohmann::json::exception& e)
    {
        problem = e.what();
    }
    if (problem.empty()) return;
    Log::Error(fmt::format("Daily rewards: the state file {} is damaged ({}); starting afresh", kStateFile,
                           problem));
    // Moved before any later Save can write under the same name, so the damaged content stays
    // available.
    if (auto moved = folder.MoveAside(kStateFile))
        Log::Warning("Daily rewards: the damaged state was kept as " + moved->filename().string());
    mLastClaimDate.clear();
    mDayIndex = 0;
}

void DailyRewardsCalendar::Save()
{
    nlohmann::json state{{"lastClaimDate", mLastClaimDate}, {"dayIndex", mDayIndex}};
    DataFolder(Runtime::Current()).WriteText(kStateFile, state.dump());
}

// With 7 days a stored 9 reads as 2. An empty calendar gives 0, which also avoids a modulo by
// zero.
int DailyRewardsCalendar::dayIndex() const
{
    EnsureLoaded();
    // The scene may have fewer days than when the state was written: the index wraps into them.
    return DayCount() == 0 ? 0 : mDayIndex % DayCount();
}

const std::string& DailyRewardsCalendar::lastClaimDate() const
{
    EnsureLoaded();
    return mLastClaimDate;
}

// The clock is read on each call, so the answer can turn true between two frames without any other
// call.
bool DailyRewardsCalendar::CanClaim() const
{
    EnsureLoaded();
    // Any other date than the last claim's counts as a new day, so a clock put right after
    // running ahead does not lock the calendar until that far-off day.
    return DayCount() > 0 && HasPayout() && LocalDate(WallClock::Now()) != mLastClaimDate;
}

int DailyRewardsCalendar::Claim()
{
    EnsureLoaded();
    // The conditions of CanClaim are tested one by one here so that each refusal gets its own log
    // line. All of them return before the balance or the state is touched.
    if (DayCount() == 0)
    {
        Log::Warning("Daily rewards: no day amounts are set; nothing to claim");
        return 0;
    }
    if (!HasPayout())
    {
        Log::Error("Daily rewards: nowhere to pay a claim (no payout was set); nothing claimed");
        return 0;
    }
    // Read once and used both for the check and as the stored date, so a claim made around
    // midnight cannot test one day and record another.
    std::string today = LocalDate(WallClock::Now());
    if (today == mLastClaimDate)
    {
        Log::Info("Daily rewards: today's reward was already claimed");
        return 0;
    }
    // Taken through dayIndex() and not from mDayIndex, which may lie past the end of `amounts`.
    int day = dayIndex();
    int amount = amounts[static_cast<size_t>(day)];
    mPayout.addToBalance(amount);
    PlayerPrefs::SetInt(mPayout.lastAmountKey, amount);
    mLastClaimDate = today;
    // With 7 days, claiming day index 6 gives 7 % 7 = 0, so the next claim pays the first amount
    // again.
    mDayIndex = (day + 1) % DayCount();
    Save();
    Log::Info(fmt::format("Daily rewards: day {} claimed, {} added", day + 1, amount));
    RefreshPanel();
    return amount;
}

GameObject* DailyRewardsCalendar::BuildPanel(Transform* parent)
{
    EnsureLoaded();
    // A second call replaces the earlier panel. The cell list is emptied too, because RefreshPanel
    // takes a cell's position in it as its day.
    if (GameObject* old = mPanel.Get()) Destroy(old);
    mCells.clear();

    // Rounds up: 10 days give (10 + 6) / 7 = 2 rows. An empty calendar still gets one row, which
    // keeps the grid height positive.
    int rows = DayCount() == 0 ? 1 : (DayCount() + kColumns - 1) / kColumns;
    // Gaps lie only between cells: 7 * 180 + 6 * 24 = 1404 wide, and two rows are 2 * 180 + 24 =
    // 384 high.
    float gridWidth = kColumns * kCellSize.x + (kColumns - 1) * kCellGap;
    float gridHeight = static_cast<float>(rows) * kCellSize.y + static_cast<float>(rows - 1) * kCellGap;
    Vec2 panelSize{gridWidth + 2.0f * 60.0f, gridHeight + 420.0f};

    GameObject* panel =
        ui::CreatePanel("DailyRewards", parent, {0.0f, 0.0f}, panelSize, kPanelColor)->gameObject();
    Transform* p = panel->transform();
    ui::CreateLabel("Title", p, texts.title, {0.0f, panelSize.y * 0.5f - 90.0f}, {gridWidth, 110.0f}, 64);

    // The grid is centred 20 above the panel's middle, leaving more room below it for the status
    // line and the button.
    float top = gridHeight * 0.5f + 20.0f;
    for (int i = 0; i < DayCount(); ++i)
    {
        int row = i / kColumns;
        int column = i % kColumns;
        // A short last row is centred on its own width. With 10 days the second row holds 3 cells,
        // 588 wide, and their centres fall at -204, 0 and 204.
        int inRow = std::min(kColumns, DayCount() - row * kColumns);
        float rowWidth = static_cast<float>(inRow) * kCellSize.x + static_cast<float>(inRow - 1) * kCellGap;
        Vec2 position{-rowWidth * 0.5f + kCellSize.x * 0.5f +
                          static_cast<float>(column) * (kCellSize.x + kCellGap),
                      top - kCellSize.y * 0.5f - static_cast<float>(row) * (kCellSize.y + kCellGap)};
        GameObject* cell = ui::CreateUiObject(fmt::format("Day{}", i + 1), p, position, kCellSize);
        auto* image = cell->AddComponent<ui::Image>();
        image->SetRaycastTarget(false);
        ui::CreateLabel("Day", cell->transform(), fmt::format("{} {}", texts.day, i + 1), {0.0f, 45.0f},
                        {kCellSize.x, 60.0f}, 36);
        ui::CreateLabel("Amount", cell->transform(), std::to_string(amounts[static_cast<size_t>(i)]),
                        {0.0f, -30.0f}, {kCellSize.x, 80.0f}, 52);
        mCells.emplace_back(image);
    }

    const Vec2 buttonSize{420.0f, 120.0f};
    ui::Button* button = ui::CreateButton("Claim", p, texts.claim, {0.0f, -panelSize.y * 0.5f + 110.0f},
                                          buttonSize, kTodayColor, 48);
    // The handler is given by name, the same "Claim" that Bind exposes, so the two strings must
    // stay equal.
    button->onClick.AddPersistent(this, "Claim");
    mClaimButton = button;

    mStatus = ui::CreateLabel("Status", p, "", {0.0f, -panelSize.y * 0.5f + 230.0f}, {gridWidth, 70.0f}, 40);
    mPanel = panel;
    // Real states are 0 or more, so -1 matches none of them. mPanel has to be set before the
    // refresh, which returns at once without a panel.
    mShownState = -1;
    RefreshPanel();
    return panel;
}

void DailyRewardsCalendar::Update()
{
    if (!mPanel) return;
    // A new day may start while the panel is up: show the claim as soon as it is due.
    int state = (CanClaim() ? 1 : 0) + 2 * dayIndex();
    // The lowest bit tells whether a claim is due and the rest is the day index: index 3 and
    // claimable is 7, and after that claim index 4 and not claimable is 8.
    if (state != mShownState) RefreshPanel();
}

void DailyRewardsCalendar::RefreshPanel()
{
    if (!mPanel) return;
    bool canClaim = CanClaim();
    int current = dayIndex();
    // Must use the same formula as Update, or the two would differ and the panel would be
    // repainted every frame.
    mShownState = (canClaim ? 1 : 0) + 2 * current;
    // Days before the current one in this run of the calendar are claimed; a wrap starts a new run.
    for (size_t i = 0; i < mCells.size(); ++i)
    {
        ui::Image* cell = mCells[i].Get();
        if (cell == nullptr) continue;
        int day = static_cast<int>(i);
        // After a claim the index already points at the next day, so that cell takes the "today"
        // colour while the button stays disabled until the date changes.
        cell->SetColor(day < current ? kClaimedColor : (day == current ? kTodayColor : kUpcomingColor));
    }
    if (ui::Button* button = mClaimButton.Get()) button->SetInteractable(canClaim);
    if (ui::Text* status = mStatus.Get())
    {
        // The amount is read only in the branch where canClaim holds, which implies at least one
        // day, so the index is in range.
        if (DayCount() == 0 || !HasPayout())
            status->SetText(texts.noRewards);
        else if (canClaim)
            status->SetText(fmt::format("{} {}: {} {}", texts.day, current + 1,
                                        amounts[static_cast<size_t>(current)], texts.toClaim));
        else
            status->SetText(texts.comeBack);
    }
}

// The two properties go through the accessors, so reading them here also loads the state when
// needed.
void DailyRewardsCalendar::Bind(Binder<DailyRewardsCalendar>& b)
{
    b.Field("amounts", &DailyRewardsCalendar::amounts)
        .Property<int>("dayIndex", [](const DailyRewardsCalendar& c) { return c.dayIndex(); })
        .Property<std::string>("lastClaimDate",
                               [](const DailyRewardsCalendar& c) { return c.lastClaimDate(); })
        .Op("Claim", &DailyRewardsCalendar::Claim)
        .Op("CanClaim", &DailyRewardsCalendar::CanClaim);
}

REGISTER_CLASS(DailyRewardsCalendar, Behaviour);

} // namespace eng
