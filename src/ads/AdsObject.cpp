#include "ads/AdsObject.h"

#include "ads/AdIds.h"
#include "ads/AdmobController.h"
#include "ads/AdsLoader.h"
#include "ads/ApplovinController.h"
#include "ads/FilesAdsManager.h"
#include "ads/GameOverScript.h"
#include "ads/MainMenuScripts.h"
#include "ads/OnRewardedComplete.h"
#include "ads/PauseMenuScript.h"
#include "ads/TestCalling.h"
#include "ads/VideoAdsController.h"
#include "analytics/UAnalytical.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace game
{

eng::GameObject* BuildAdsObject()
{
    eng::GameObject* object = eng::GameObject::Create("AdsManager");
    // The ids first: the adapters read them when they start.
    auto* ids = object->AddComponent<AdIds>();
    ids->LoadFromSettings();
    auto* loader = object->AddComponent<AdsLoader>();
    const eng::Settings& settings = eng::Runtime::Current().settings();
    if (settings.Has("/ads/debugPackage"))
        loader->DebugPackage = settings.GetBool("/ads/debugPackage", false);
    if (settings.Has("/ads/sendNotifications"))
        loader->SendNotifications = settings.GetBool("/ads/sendNotifications", false);
    object->AddComponent<AdmobController>();
    object->AddComponent<ApplovinController>();
    auto* video = object->AddComponent<VideoAdsController>();
    if (settings.Has("/ads/video/testMode"))
        video->enableTestMode = settings.GetBool("/ads/video/testMode", false);
    object->AddComponent<FilesAdsManager>();
    object->AddComponent<OnRewardedComplete>();
    loader->Analyticals = object->AddComponent<UAnalytical>();
    return object;
}

namespace
{

template <typename Script>
Script* BuildDemoScene(const char* name)
{
    BuildAdsObject();
    return eng::GameObject::Create(name)->AddComponent<Script>();
}

void BuildTestScreen()
{
    BuildAdsObject();
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::ui::Canvas>();
    eng::GameObject* label = eng::GameObject::Create("DebugText", canvas->transform());
    auto* text = label->AddComponent<eng::ui::Text>();
    text->SetWrap(true);
    text->SetTruncateVertical(true);
    auto* screen = eng::GameObject::Create("TestCalling", canvas->transform())->AddComponent<TestCalling>();
    screen->DebugText = text;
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
