/*
 * Runs the rating prompt: enabling the object opens the panel unless the stored kRateUs flag is
 * set. Rate redraws the stars and swaps the two buttons by score; Submit opens the store and sets
 * the flag, while Thanks just closes, so the prompt can return.
 */
#include "level/RateUs.h"

#include "level/LevelServices.h"
#include "platform/engine/Registry.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "profile/ProfileKeys.h"

namespace game
{

using namespace eng;

Ref<RateUs> RateUs::instance;

namespace
{
void Show(const Ref<GameObject>& object, bool active)
{
    if (object) object->SetActive(active);
}
} // namespace

void RateUs::Awake()
{
    instance = this;
}

void RateUs::OnEnable()
{
    OpenRateUs();
}

void RateUs::OpenRateUs()
{
    if (PlayerPrefs::GetInt(kRateUs) != 0) return;
    Show(MainPanel, true);
    // Opens with every star filled and Submit showing, the state a top rating would give.
    FillStars(static_cast<int>(Stars.size()));
    Show(SubmitButton, true);
    Show(ThanksButton, false);
}

// With kStoreRating at 4, a rating of 3 shows Thanks and a rating of 4 shows Submit; the two never
// show together.
void RateUs::Rate(int value)
{
    FillStars(value);
    const bool toStore = value >= kStoreRating;
    Show(SubmitButton, toStore);
    Show(ThanksButton, !toStore);
}

void RateUs::FillStars(int filled)
{
    for (size_t i = 0; i < Stars.size(); ++i)
    {
        // An empty slot is skipped but keeps its index, so the other stars still match their
        // ratings.
        if (!Stars[i]) continue;
        auto* image = Stars[i]->GetComponent<ui::Image>();
        if (image != nullptr) image->SetSprite(static_cast<int>(i) < filled ? FilledStar : star);
    }
}

void RateUs::Submit()
{
    OpenStorePage();
    PlayerPrefs::SetInt(kRateUs, 1);
}

void RateUs::Thanks()
{
    Close();
}

void RateUs::Close()
{
    Show(MainPanel, false);
}

void RateUs::Bind(Binder<RateUs>& b)
{
    b.MB_FIELD(star)
        .MB_FIELD(FilledStar)
        .MB_FIELD(Stars)
        .MB_FIELD(ThanksButton)
        .MB_FIELD(SubmitButton)
        .MB_FIELD(MainPanel)
        .MB_STATIC(instance)
        .MB_OP(OpenRateUs)
        .MB_OP(Rate)
        .MB_OP(Submit)
        .MB_OP(Thanks)
        .MB_OP(Close);
}

REGISTER_CLASS(RateUs, eng::Behaviour);

} // namespace game
