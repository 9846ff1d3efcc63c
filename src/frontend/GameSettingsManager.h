#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <vector>

namespace eng
{
class AudioSource;
namespace ui
{
class Button;
class Text;
} // namespace ui
} // namespace eng

namespace game
{

// The settings dialog: graphics level with arrows, sound and music switches. Changes preview at
// once; SaveSettings writes them, CancelSettings shows again what was stored at opening.
class GameSettingsManager : public eng::Behaviour
{
public:
    static eng::Ref<GameSettingsManager> instance;
    std::vector<eng::Ref<eng::GameObject>> musicglow;  // music switch highlight: 0 on, 1 off
    std::vector<eng::Ref<eng::GameObject>> soundsGlow; // sound switch highlight: 0 on, 1 off
    eng::Ref<eng::ui::Text> gfxText;                   // "Low", "Medium" or "High"
    eng::Ref<eng::AudioSource> soundAudioSource;       // the screen's effects player
    eng::Ref<eng::AudioSource> musicAudioSource;       // the screen's music player
    int gfxValue = 0;                                  // "Graphics" at opening
    int soundsValue = 0;                               // "Sound" at opening
    int musicValue = 0;                                // "Music" at opening
    int tempValueofGraphics = 0;                       // working graphics value of the arrows
    eng::Ref<eng::ui::Button> leftGfxButton;
    eng::Ref<eng::ui::Button> rightGfxButton;
    int soundsFinal_Value = 0; // pending, written by SaveSettings
    int musicFinal_Value = 0;
    int graphicsFinal_Value = 0;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void SetGfxRight();
    void SetGfxLeft();
    void SetSound(int _index);
    void SetMusic(int _index);
    void SaveSettings();
    void CancelSettings();

    static void Bind(eng::Binder<GameSettingsManager>& b);

private:
    void Apply(int sound, int music, int graphics);
    void ShowGraphics(int value);
    static int StoredGraphics();
    static bool IsSwitchValue(const char* op, int value);
};

} // namespace game
