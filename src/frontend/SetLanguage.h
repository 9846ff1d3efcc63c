#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>
#include <vector>

namespace game
{

// The language chooser. On the first start it stores language 0 and stays open; afterwards it
// applies the stored language and hides itself. Choosing keeps it open; Close hides it.
class SetLanguage : public eng::Behaviour
{
public:
    std::vector<std::string> Languages = std::vector<std::string>(16); // names the service knows
    std::vector<eng::Ref<eng::GameObject>> Ticks;                      // one check mark per language

    void Awake() override;

    void ChangeLanguage(int LanguageID);
    void Open();
    void Close();

    static void Bind(eng::Binder<SetLanguage>& b);

private:
    bool Known(int index) const;
    void ShowTick(int index);
    void ApplyLanguage(int index);
};

} // namespace game
