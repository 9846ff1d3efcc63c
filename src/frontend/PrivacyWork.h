#pragma once

#include "frontend/AccountName.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

#include <string>

namespace game
{

// The first scene's privacy-consent panel. On the first launch it stops game time and waits for
// AcceptPrivacy; once consent is stored it hides at once and the splash follows 3 s later.
class PrivacyWork : public eng::Behaviour
{
public:
    eng::Ref<eng::GameObject> EmptyObj;      // "SceneLoaderObj", created with the script; carries the loader
    eng::Ref<eng::GameObject> PrivacyPannel; // the consent panel (this script's object)
    AccountName SelectedAccountName = AccountName::None; // account whose policy applies (scene value)
    std::string PrivacyURL; // policy address of that account, set before the first frame

    void Awake() override;
    void Start() override;

    void AcceptPrivacy();
    void VisitWeb();

    static void Bind(eng::Binder<PrivacyWork>& b);
};

} // namespace game
