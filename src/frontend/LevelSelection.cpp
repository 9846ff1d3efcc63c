/*
 * Draws the level list from the stored progress and turns a tap on a level into a stored choice.
 * OnEnable raises a progress value below 1 before MarkOpenLevels reads it; LevelNo then either
 * opens the lock dialog or moves the highlight to the tapped button, enables play and writes the
 * choice under kLevel. Playbtn hands no level to the loading window, so the choice leaves this
 * screen through PlayerPrefs. Levels count from 1 and LevelBtns from 0, so a level number loses 1
 * before it is used as an index.
 */
#include "frontend/LevelSelection.h"

#include "flow/SceneNames.h"
#include "frontend/BubbleFast.h"
#include "frontend/MenuCommon.h"
#include "platform/device/DeviceInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <fmt/format.h>

namespace game
{

using namespace eng;

Ref<LevelSelection> LevelSelection::instance;

namespace
{
constexpr float kLockDialogPunch = 1.5f;
constexpr int kHighlightChild = 2;
constexpr int kStatusChild = 3;

// Gives null for a null button or one with too few children, so callers can pass the result
// straight to Show. Index 3 needs at least four children.
GameObject* ChildOf(GameObject* button, int index)
{
    if (button == nullptr || button->transform()->childCount() <= index) return nullptr;
    return button->transform()->GetChild(index)->gameObject();
}

void SetStatus(GameObject* button, const char* text)
{
    GameObject* child = ChildOf(button, kStatusChild);
    if (ui::Text* label = child != nullptr ? child->GetComponent<ui::Text>() : nullptr) label->SetText(text);
}
} // namespace

void LevelSelection::OnEnable()
{
    Runtime::Current().Service<DeviceInfo>().SetKeepAwake(true);
    ApplyPlayerSwitch(musicSource.Get(), kMusic);
    ApplyPlayerSwitch(soundSource.Get(), kSound);
    instance = this;
    SetCashLabel();
    // A fresh profile has no such key and reads 0, which becomes 1 without a log line, while -2 is
    // logged first. The write has to come before MarkOpenLevels, which reads the key again: with 0
    // it would mark no button, not even level 1.
    const int unlocked = PlayerPrefs::GetInt(kUnlockedLevel, 0);
    if (unlocked < 1)
    {
        // A negative value would index before the list and lock every level for good.
        if (unlocked < 0)
            Log::Warning(
                fmt::format("LevelSelection: \"UnlockedLevel\" {} is below 1; written as 1", unlocked));
        PlayerPrefs::SetInt(kUnlockedLevel, 1);
    }
    MarkOpenLevels();
}

void LevelSelection::Update()
{
    SetCashLabel();
}

// Reads the balance from PlayerPrefs on each call, so cash changed elsewhere shows at the next
// Update without any notification.
void LevelSelection::SetCashLabel()
{
    if (ui::Text* label = LevelCashText.Get()) label->SetText(XpText(PlayerPrefs::GetInt(kEarning, 0)));
}

// Clamps the stored progress to the list, so the loops over open buttons can index LevelBtns
// without a check. With 5 buttons a stored 3 gives 3, 9 gives 5 and -1 gives 0.
int LevelSelection::OpenButtons() const
{
    return std::clamp(PlayerPrefs::GetInt(kUnlockedLevel, 0), 0, ButtonCount());
}

// The order matters: the loop labels the open buttons first, then the highest one is overwritten.
// With 5 buttons and a stored 3, buttons 0 to 2 become "Completed" and button 2 then "New"; a
// stored 6 makes newest 5, outside the list, so all five stay "Completed".
void LevelSelection::MarkOpenLevels()
{
    for (int k = 0; k < OpenButtons(); ++k)
    {
        GameObject* button = LevelBtns[static_cast<size_t>(k)].Get();
        if (button == nullptr) continue;
        if (auto* image = button->GetComponent<ui::Image>()) image->SetSprite(Clear);
        SetStatus(button, "Completed");
    }
    // Past the last button every level is completed and none is new.
    const int newest = PlayerPrefs::GetInt(kUnlockedLevel, 0) - 1;
    if (newest < 0 || newest >= ButtonCount()) return;
    GameObject* button = LevelBtns[static_cast<size_t>(newest)].Get();
    SetPulse(newest, true);
    Show(ChildOf(button, kHighlightChild), true);
    SetStatus(button, "New");
}

// The index must lie inside LevelBtns, as it is not checked here; both callers test the range
// first.
void LevelSelection::SetPulse(int buttonIndex, bool on)
{
    GameObject* button = LevelBtns[static_cast<size_t>(buttonIndex)].Get();
    if (button == nullptr) return;
    if (auto* pulse = button->GetComponent<BubbleFast>()) pulse->SetEnabled(on);
}

void LevelSelection::LevelNo(int Levelno)
{
    if (Levelno < 1 || Levelno > ButtonCount())
    {
        Log::Warning(
            fmt::format("LevelSelection: level {} is not among 1..{}; ignored", Levelno, ButtonCount()));
        return;
    }
    // A locked level returns before the highlight, the play button or kLevel is touched, so an
    // earlier choice stays in force behind the dialog.
    if (PlayerPrefs::GetInt(kUnlockedLevel, 0) < Levelno)
    {
        IsLocked = true;
        Show(LockDialoge.Get(), true);
        PunchFirstChild(LockDialoge.Get(), kLockDialogPunch);
        return;
    }
    // The reset covers the open buttons, and the chosen one is among them. It must therefore run
    // before the chosen button gets its highlight and pulse, or it would switch them off again.
    for (int k = 0; k < OpenButtons(); ++k)
    {
        GameObject* button = LevelBtns[static_cast<size_t>(k)].Get();
        if (button == nullptr) continue;
        button->transform()->SetLocalScale(Vec3(1.0f));
        if (auto* pulse = button->GetComponent<BubbleFast>())
        {
            Show(ChildOf(button, kHighlightChild), false);
            pulse->SetEnabled(false);
        }
    }
    const int chosen = Levelno - 1;
    Show(ChildOf(LevelBtns[static_cast<size_t>(chosen)].Get(), kHighlightChild), true);
    SetPulse(chosen, true);
    if (ui::Button* button = play.Get())
    {
        if (auto* pulse = button->GetComponent<BubbleFast>()) pulse->SetEnabled(true);
        button->SetInteractable(true);
        GameObject* caption = ChildOf(button->gameObject(), 0);
        if (auto* text = caption != nullptr ? caption->GetComponent<ui::Text>() : nullptr)
            text->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    PlayerPrefs::SetInt(kLevel, Levelno);
    Log::Info("Level Loaded");
}

void LevelSelection::LockOk()
{
    Show(LockDialoge.Get(), false);
    IsLocked = false;
}

// The second name is this screen's own scene, given to the loading window as the one to unload.
void LevelSelection::Playbtn()
{
    Show(Loading.Get(), true);
    LoadThroughWindow(kSceneGamePlay, kSceneLevelSelection);
}

void LevelSelection::Back()
{
    Show(Loading.Get(), true);
    LoadThroughWindow(kSceneVehicleSelection, kSceneLevelSelection);
}

void LevelSelection::DestroyBanner()
{
    HideBannerAd();
}

void LevelSelection::Bind(Binder<LevelSelection>& b)
{
    b.MB_FIELD(Loading)
        .MB_FIELD(LevelBtns)
        .MB_FIELD(Clear)
        .MB_FIELD(LockDialoge)
        .MB_FIELD(musicSource)
        .MB_FIELD(soundSource)
        .MB_FIELD(IsLocked)
        .MB_STATIC(instance)
        .MB_FIELD(play)
        .MB_FIELD(LevelCashText)
        .MB_OP(LevelNo)
        .MB_OP(LockOk)
        .MB_OP(Playbtn)
        .MB_OP(Back)
        .MB_OP(DestroyBanner);
}

REGISTER_CLASS(LevelSelection, eng::Behaviour);

} // namespace game
