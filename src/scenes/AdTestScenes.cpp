#include "scenes/AdTestScenes.h"

#include "ads/AdsObject.h"
#include "ads/GameOverScript.h"
#include "ads/MainMenuScripts.h"
#include "ads/PauseMenuScript.h"
#include "ads/TestCalling.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace game
{

namespace
{

constexpr int kGridColumns = 3;
const eng::Vec2 kGridButton{400.0f, 110.0f};
constexpr float kGridGap = 24.0f;

// One button per operation the script's class registers, laid out row by row from the top-left
// of a grid centred on `centre`, each bound by name so the registry routes the click. The button
// object is named after the operation.
void OperationButtons(eng::Component* script, eng::Transform* parent, eng::Vec2 centre)
{
    const eng::ClassInfo* info = eng::ClassRegistry::Instance().For(script);
    if (info == nullptr)
    {
        eng::Log::Error("Test screen: the script has no class in the registry; no buttons made");
        return;
    }
    const std::vector<eng::OperationInfo>& operations = info->operations;
    int count = static_cast<int>(operations.size());
    int rows = (count + kGridColumns - 1) / kGridColumns;
    float width = kGridColumns * kGridButton.x + (kGridColumns - 1) * kGridGap;
    float height = static_cast<float>(rows) * kGridButton.y + static_cast<float>(rows - 1) * kGridGap;
    for (int i = 0; i < count; ++i)
    {
        const std::string& name = operations[static_cast<size_t>(i)].name;
        eng::Vec2 position{centre.x - width * 0.5f + kGridButton.x * 0.5f +
                               static_cast<float>(i % kGridColumns) * (kGridButton.x + kGridGap),
                           centre.y + height * 0.5f - kGridButton.y * 0.5f -
                               static_cast<float>(i / kGridColumns) * (kGridButton.y + kGridGap)};
        eng::ui::Button* button = kit::Button(name, parent, name, position, kGridButton);
        if (auto* label = button->GetComponentInChildren<eng::ui::Text>(true))
        {
            // The longer operation names shrink to fit the button.
            label->SetBestFit(true);
            label->SetMinSize(18);
            label->SetMaxSize(40);
        }
        button->onClick.AddPersistent(script, name);
    }
}

// A demonstration screen: the script on its own object, a title and a button per operation.
template <typename Script>
Script* BuildDemoScene(const char* name)
{
    BuildAdsObject();
    auto* script = eng::GameObject::Create(name)->AddComponent<Script>();
    eng::GameObject* canvas = kit::Canvas();
    kit::EventSystem();
    kit::Label("Title", canvas->transform(), name, {0.0f, 400.0f}, {1600.0f, 120.0f}, 64);
    eng::GameObject* buttons = eng::GameObject::Create("Buttons", canvas->transform());
    auto* rect = buttons->AddComponent<eng::ui::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    buttons->SetLayer(eng::layers::UI);
    OperationButtons(script, buttons->transform(), {0.0f, 0.0f});
    return script;
}

// The ad test screen: the button grid on the left, the ad debug text on the right, and a
// loading window for the operations that load through one.
void BuildTestScreen()
{
    BuildAdsObject();
    eng::GameObject* canvas = kit::Canvas();
    kit::EventSystem();
    eng::ui::Text* text =
        kit::Label("DebugText", canvas->transform(), "", {620.0f, 0.0f}, {620.0f, 1000.0f}, 28);
    text->SetAlignment(eng::ui::TextAnchor::UpperLeft);
    text->SetWrap(true);
    text->SetTruncateVertical(true);
    auto* screen = eng::GameObject::Create("TestCalling", canvas->transform())->AddComponent<TestCalling>();
    screen->DebugText = text;

    eng::GameObject* buttons = eng::GameObject::Create("Buttons", canvas->transform());
    auto* rect = buttons->AddComponent<eng::ui::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    buttons->SetLayer(eng::layers::UI);
    OperationButtons(screen, buttons->transform(), {-330.0f, 0.0f});
    // Last, so it covers the grid while it is up.
    kit::LoadingWindow(canvas->transform());
}

} // namespace

void BuildAdTestScene(eng::SceneBuild&)
{
    BuildTestScreen();
}

void BuildAdTest2Scene(eng::SceneBuild&)
{
    BuildTestScreen();
}

void BuildAdTestPauseScene(eng::SceneBuild&)
{
    BuildDemoScene<PauseMenuScript>("PauseMenuScript");
}

void BuildAdTestGameOverScene(eng::SceneBuild&)
{
    BuildDemoScene<GameOverScript>("GameOverScript");
}

void BuildAdTestMainMenuScene(eng::SceneBuild&)
{
    BuildDemoScene<MainMenuScripts>("MainMenuScripts");
}

} // namespace game
