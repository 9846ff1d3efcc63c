/*
 * Registers one build slice that lays out the consent screen: a canvas with the studio logo, and a
 * full-screen panel with two captions and two buttons. A PrivacyWork component on the panel
 * receives both clicks.
 */
#include "frontend/PrivacyWork.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "scenes/BuildList.h"
#include "scenes/UiKit.h"

namespace game
{

using namespace eng;

// The first scene: the consent panel, which on later launches hides itself and moves on.
void BuildPrivacy(SceneBuild& build)
{
    build.Slice(
        []
        {
            kit::EventSystem();
            Transform* canvas = kit::Canvas()->transform();
            kit::StudioLogo(canvas); // shown while a later launch waits its 3 s
            ui::Image* panel = kit::FullScreenPanel("PrivacyPanel", canvas, {0.05f, 0.06f, 0.09f, 1.0f});
            Transform* p = panel->transform();
            kit::Caption("Title", p, "privacy.title", {0.0f, 330.0f}, {1600.0f, 140.0f}, 88);
            kit::Caption("Body", p, "privacy.consent", {0.0f, 120.0f}, {1500.0f, 240.0f}, 44);
            ui::Button* policy = kit::CaptionButton("PrivacyPolicy", p, "privacy.read", {-260.0f, -200.0f});
            ui::Button* accept = kit::CaptionButton("Accept", p, "privacy.accept", {260.0f, -200.0f});

            auto* work = panel->gameObject()->AddComponent<PrivacyWork>();
            // The stored account number is cast straight to the enum, with 1 as the value when the
            // setting is absent, so the enum's numbering has to stay in step with saved settings.
            work->SelectedAccountName =
                static_cast<AccountName>(Runtime::Current().settings().GetInt("/privacy/selectedAccount", 1));
            // Handlers are bound by name, so renaming a method in PrivacyWork means changing the
            // string here too.
            accept->onClick.AddPersistent(work, "AcceptPrivacy");
            policy->onClick.AddPersistent(work, "VisitWeb");
        });
}

} // namespace game
