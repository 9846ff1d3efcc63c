#include "frontend/LocalizedText.h"

#include "frontend/Captions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/services/Localization.h"
#include "platform/ui/Text.h"

namespace game
{

using namespace eng;

void LocalizedText::OnEnable()
{
    Refresh();
}

void LocalizedText::LateUpdate()
{
    // Before the frame is drawn, so a language chosen in this frame shows in this frame.
    const uint64_t revision = Runtime::Current().Service<Localization>().revision();
    if (revision != mShownRevision || key != mShownKey) Refresh();
}

void LocalizedText::Refresh()
{
    mShownRevision = Runtime::Current().Service<Localization>().revision();
    mShownKey = key;
    if (auto* label = gameObject()->GetComponent<ui::Text>()) label->SetText(Caption(key));
}

void LocalizedText::Bind(Binder<LocalizedText>& b)
{
    b.MB_FIELD(key).MB_OP(Refresh);
}

REGISTER_CLASS(LocalizedText, eng::Behaviour);

} // namespace game
