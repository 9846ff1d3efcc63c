#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

#include <string>
#include <vector>

namespace game
{

// A five-star rating prompt asked until the player has gone to the store from it. It opens
// whenever its object is activated (the results screen activates it after a completion).
class RateUs : public eng::Behaviour
{
public:
    static constexpr int kStoreRating = 4; // this rating and above lead to the store

    std::string star;                             // sprite of an empty star
    std::string FilledStar;                       // sprite of a filled star
    std::vector<eng::Ref<eng::ui::Button>> Stars; // left to right
    eng::Ref<eng::GameObject> ThanksButton;
    eng::Ref<eng::GameObject> SubmitButton;
    eng::Ref<eng::GameObject> MainPanel;
    static eng::Ref<RateUs> instance;

    void Awake() override;
    void OnEnable() override;

    void OpenRateUs();
    void Rate(int value);
    void Submit();
    void Thanks();
    void Close();

    static void Bind(eng::Binder<RateUs>& b);

private:
    void FillStars(int filled);
};

} // namespace game
