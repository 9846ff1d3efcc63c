#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>
#include <vector>

namespace eng::ui
{
class Button;
class Text;
} // namespace eng::ui

namespace game
{

// The level list: one button per level (entry k is level k + 1; child 2 the highlight, child 3
// the status text), open levels marked "Completed", the highest open one "New" with a pulse.
class LevelSelection : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> Loading;                // overlay shown before a scene change
    std::vector<eng::Ref<eng::GameObject>> LevelBtns; // the level buttons, entry k = level k + 1
    std::string Clear;                                // sprite of an open level's button
    eng::Ref<eng::GameObject> LockDialoge;            // locked-level dialog; first child is the panel
    eng::Ref<eng::GameObject> musicSource;
    eng::Ref<eng::GameObject> soundSource;
    bool IsLocked = false; // the locked-level dialog is open
    static eng::Ref<LevelSelection> instance;
    eng::Ref<eng::ui::Button> play;        // the play button; child 0 is its caption
    eng::Ref<eng::ui::Text> LevelCashText; // the player's cash

    void OnEnable() override;
    void Update() override;

    void LevelNo(int Levelno);
    void LockOk();
    void Playbtn();
    void Back();
    void DestroyBanner();

    static void Bind(eng::Binder<LevelSelection>& b);

private:
    int ButtonCount() const { return static_cast<int>(LevelBtns.size()); }
    int OpenButtons() const;
    void SetCashLabel();
    void MarkOpenLevels();
    void SetPulse(int buttonIndex, bool on);
};

} // namespace game
