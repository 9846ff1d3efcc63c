#include "frontend/GameSettingsManager.h"

#include "frontend/MenuCommon.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace game
{

using namespace eng;

Ref<GameSettingsManager> GameSettingsManager::instance;

namespace
{
constexpr std::array<const char*, 3> kGraphicsNames = {"Low", "Medium", "High"};
static_assert(kGraphicsNames.size() == eng::QualitySettings::kLevelCount);

void HideAll(const std::vector<Ref<GameObject>>& objects)
{
    for (const Ref<GameObject>& object : objects)
        Show(object.Get(), false);
}

void ShowEntry(const std::vector<Ref<GameObject>>& objects, size_t index, bool shown)
{
    if (index < objects.size()) Show(objects[index].Get(), shown);
}

void SetPlayer(AudioSource* source, bool on)
{
    if (source != nullptr) source->gameObject()->SetActive(on);
}

// The apply step of one switch: 0 shows "on" and starts the player, 1 shows "off" and stops it;
// any other value leaves both highlights off and the player as it is.
void ApplySwitch(const std::vector<Ref<GameObject>>& glow, AudioSource* player, int value)
{
    HideAll(glow);
    if (value == 1)
    {
        ShowEntry(glow, 1, true);
        SetPlayer(player, false);
    }
    else if (value == 0)
    {
        ShowEntry(glow, 0, true);
        SetPlayer(player, true);
    }
}

// The switch buttons: like the apply step, but the pending value is stored whatever it is.
void Switch(const std::vector<Ref<GameObject>>& glow, AudioSource* player, int index)
{
    HideAll(glow);
    if (index == 1)
    {
        ShowEntry(glow, 1, true);
        ShowEntry(glow, 0, false);
        SetPlayer(player, false);
    }
    else if (index == 0)
    {
        ShowEntry(glow, 0, true);
        ShowEntry(glow, 1, false);
        SetPlayer(player, true);
    }
}
} // namespace

void GameSettingsManager::Awake()
{
    instance = this;
}

// A damaged stored level opens at the level the renderer clamps it to, so the label names what
// is shown and each arrow press moves it; the profile keeps the stored value until a save.
int GameSettingsManager::StoredGraphics()
{
    const int stored = PlayerPrefs::GetInt(kGraphics, 0);
    const int clamped = std::clamp(stored, 0, QualitySettings::kLevelCount - 1);
    if (clamped != stored)
        Log::Warning(fmt::format("Settings: stored \"Graphics\" {} is not a level; the dialog opens at {}",
                                 stored, kGraphicsNames[static_cast<size_t>(clamped)]));
    return clamped;
}

void GameSettingsManager::OnEnable()
{
    gfxValue = StoredGraphics();
    graphicsFinal_Value = gfxValue;
    soundsValue = PlayerPrefs::GetInt(kSound, 0);
    soundsFinal_Value = soundsValue;
    musicValue = PlayerPrefs::GetInt(kMusic, 0);
    musicFinal_Value = musicValue;
    tempValueofGraphics = gfxValue;
    Apply(soundsValue, musicValue, gfxValue);
}

void GameSettingsManager::Update()
{
    const bool atLow = tempValueofGraphics <= 0;
    const bool atHigh = tempValueofGraphics >= QualitySettings::kLevelCount - 1;
    if (ui::Button* left = leftGfxButton.Get()) left->SetInteractable(!atLow);
    if (ui::Button* right = rightGfxButton.Get()) right->SetInteractable(!atHigh);
}

void GameSettingsManager::ShowGraphics(int value)
{
    if (value >= 0 && value < static_cast<int>(kGraphicsNames.size()))
    {
        if (ui::Text* label = gfxText.Get()) label->SetText(kGraphicsNames[static_cast<size_t>(value)]);
    }
    // The renderer clamps a level outside its range.
    QualitySettings::SetQualityLevel(value);
}

void GameSettingsManager::Apply(int sound, int music, int graphics)
{
    ApplySwitch(soundsGlow, soundAudioSource.Get(), sound);
    ApplySwitch(musicglow, musicAudioSource.Get(), music);
    ShowGraphics(graphics);
}

void GameSettingsManager::SetGfxRight()
{
    tempValueofGraphics += 1;
    ShowGraphics(tempValueofGraphics);
    graphicsFinal_Value = tempValueofGraphics;
}

void GameSettingsManager::SetGfxLeft()
{
    tempValueofGraphics -= 1;
    ShowGraphics(tempValueofGraphics);
    graphicsFinal_Value = tempValueofGraphics;
}

// The switches' buttons pass 0 or 1; any other value (a driver call) would be stored as a
// setting no screen understands, so it is refused.
bool GameSettingsManager::IsSwitchValue(const char* op, int value)
{
    if (value == 0 || value == 1) return true;
    Log::Warning(fmt::format("Settings: {}({}) is neither 0 (on) nor 1 (off); nothing changed", op, value));
    return false;
}

void GameSettingsManager::SetSound(int _index)
{
    if (!IsSwitchValue("SetSound", _index)) return;
    Switch(soundsGlow, soundAudioSource.Get(), _index);
    soundsFinal_Value = _index;
}

void GameSettingsManager::SetMusic(int _index)
{
    if (!IsSwitchValue("SetMusic", _index)) return;
    Switch(musicglow, musicAudioSource.Get(), _index);
    musicFinal_Value = _index;
    Log::Info("Music Value" + std::to_string(_index));
}

void GameSettingsManager::SaveSettings()
{
    PlayerPrefs::SetInt(kGraphics, graphicsFinal_Value);
    PlayerPrefs::SetInt(kSound, soundsFinal_Value);
    PlayerPrefs::SetInt(kMusic, musicFinal_Value);
    Apply(soundsFinal_Value, musicFinal_Value, graphicsFinal_Value);
}

void GameSettingsManager::CancelSettings()
{
    Apply(soundsValue, musicValue, gfxValue);
}

void GameSettingsManager::Bind(Binder<GameSettingsManager>& b)
{
    b.MB_STATIC(instance)
        .MB_FIELD(musicglow)
        .MB_FIELD(soundsGlow)
        .MB_FIELD(gfxText)
        .MB_FIELD(soundAudioSource)
        .MB_FIELD(musicAudioSource)
        .MB_FIELD(gfxValue)
        .MB_FIELD(soundsValue)
        .MB_FIELD(musicValue)
        .MB_FIELD(tempValueofGraphics)
        .MB_FIELD(leftGfxButton)
        .MB_FIELD(rightGfxButton)
        .MB_FIELD(soundsFinal_Value)
        .MB_FIELD(musicFinal_Value)
        .MB_FIELD(graphicsFinal_Value)
        .MB_OP(SetGfxRight)
        .MB_OP(SetGfxLeft)
        .MB_OP(SetSound)
        .MB_OP(SetMusic)
        .MB_OP(SaveSettings)
        .MB_OP(CancelSettings);
}

REGISTER_CLASS(GameSettingsManager, eng::Behaviour);

} // namespace game
