/*
 * Puts the whole start-up screen into one build slice: a black panel over the full canvas, the
 * product's title on it, and an object whose Splash component carries the scene's behaviour.
 */
#include "flow/Splash.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "scenes/BuildList.h"
#include "scenes/UiKit.h"

namespace game
{

using namespace eng;

void BuildSplash(SceneBuild& build)
{
    build.Slice(
        []
        {
            Settings& settings = Runtime::Current().settings();
            Transform* canvas = kit::Canvas()->transform();
            Transform* back =
                kit::FullScreenPanel("Background", canvas, {0.0f, 0.0f, 0.0f, 1.0f})->transform();
            // The second argument is the fallback, shown when the settings hold no product name.
            kit::Label("Title", back, settings.GetString("/productName", "Motorbike Missions"), {0.0f, 0.0f},
                       {1600.0f, 200.0f}, 110);
            auto* splash = GameObject::Create("Splash")->AddComponent<Splash>();
            // The clear-data switch is a scene value; the settings file or --clear-data turn it on.
            splash->ClearData = settings.GetBool("/clearData", false);
        });
}

} // namespace game
