/*
 * Puts an ad test scene into a running runtime and lets tests drive it. A test usually picks the
 * networks that have an ad with ReadyOnly, asks for an ad through the loader, reads the winner
 * with ShownAfterFrame and closes it with EndAd; the last two each step one frame. Afterwards it
 * reads the debug text, toasts or analytics events back. The helpers keep nothing themselves: they
 * work on services and components of the one runtime, or on the loader's static instance.
 */
#pragma once

#include "FrameStep.h"
#include "ads/AdsLoader.h"
#include "ads/AdsPlatform.h"
#include "ads/TestCalling.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdkStandIns.h"
#include "platform/ads/AdmobSdk.h"
#include "platform/ads/ApplovinSdk.h"
#include "platform/ads/IronSourceSdk.h"
#include "platform/ads/VideoAdSdk.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Reachability.h"
#include "platform/device/Toast.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SocialSdk.h"
#include "scenes/AdTestScenes.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace adstest
{

using ::kFrame;

// Matches a whole line exactly; a line that merely contains the text does not count.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The ad test scene under automation (every network starts not ready), with the ad debug log on.
struct AdsWorld
{
    // `configure` runs before the scene wakes: remote values, settings.
    explicit AdsWorld(const std::function<void(eng::Runtime&)>& configure = {}) : runtime(Options())
    {
        // PlayerPrefs is used through static calls that name no runtime, so it is installed before
        // configure or a scene can touch it.
        eng::PlayerPrefs::Install(runtime);
        eng::Settings& settings = runtime.settings();
        // Each id gets a recognisable value, for example "/ads/ids/AdmobBannerId" becomes
        // "test-AdmobBannerId".
        for (const char* id : {"AdmobAppId", "AdmobBannerId", "AdmobInterstitialId", "AdmobRewardedVideoId",
                               "AdmobNativeId", "VideoAdId", "IronSourceAdId"})
            settings.Set(std::string("/ads/ids/") + id, std::string("test-") + id);
        settings.Set("/ads/video/initSeconds", 0.0);
        // Remote values come from the test alone, not from the committed remote file.
        settings.Set("/services/remoteConfig/source", "");
        // Runs after the defaults above, so it can override them, and before the scenes below are
        // added: a scene that configure adds to the build comes first and is the one LoadScene(0)
        // loads.
        if (configure) configure(runtime);
        runtime.scenes().AddToBuild("Test", game::BuildAdTestScene);
        runtime.scenes().AddToBuild("Test2", game::BuildAdTest2Scene);
        runtime.scenes().LoadScene(0);
        runtime.StepFrames(3, kFrame);
        // A scene put in by configure may hold no loader.
        if (loader() != nullptr) loader()->DebugPackage = true;
    }

    // Static because the constructor needs the options to create the runtime member.
    static eng::RuntimeOptions Options()
    {
        eng::RuntimeOptions options;
        options.automation = true;
        return options;
    }

    // Reads the loader's static instance instead of searching the scene; null when there is none.
    game::AdsLoader* loader() const { return game::AdsLoader::instance.Get(); }
    eng::AdOverlay& overlay() { return runtime.Service<eng::AdOverlay>(); }

    // An unknown name throws, so a misspelt network stops the test instead of passing unnoticed.
    eng::AdSdkBase& Sdk(const std::string& network)
    {
        const eng::AdSdkStandIn* standIn = eng::FindAdSdkStandIn(network);
        if (standIn == nullptr) throw std::invalid_argument("no ad network '" + network + "'");
        return standIn->service(runtime);
    }

    // Exactly the listed networks have an ad of `kind` loaded now.
    void ReadyOnly(eng::AdKind kind, const std::vector<std::string>& networks)
    {
        // Unlisted networks are switched off explicitly, so a call replaces the readiness set by
        // an earlier one for this kind and leaves other kinds alone. With {"applovin"}, AppLovin
        // is filled and the rest are not.
        for (const eng::AdSdkStandIn& standIn : eng::AdSdkStandIns())
        {
            bool ready = std::find(networks.begin(), networks.end(), standIn.name) != networks.end();
            // Slow refills: only the ads set here count.
            standIn.service(runtime).SetFill(kind, ready, 30.0f);
        }
    }

    // The network whose ad is up after this frame ends, or "".
    std::string ShownAfterFrame()
    {
        // A requested ad goes up at the end of a frame, so the overlay is read only after a step.
        runtime.Step(kFrame);
        const eng::AdPresentation* ad = overlay().current();
        return ad == nullptr ? "" : ad->network;
    }

    // Ends the ad on screen and runs the frame that delivers its callbacks.
    void EndAd(eng::AdResult result)
    {
        overlay().Finish(result);
        runtime.Step(kFrame);
    }

    // Splits the text of the first live TestCalling at its line breaks and drops blank lines. The
    // result is empty when there is no such component or it has no text object.
    std::vector<std::string> DebugLines()
    {
        std::vector<std::string> lines;
        game::TestCalling* screen = nullptr;
        runtime.ForEachLiveComponent(
            [&](eng::Component* c)
            {
                if (screen == nullptr) screen = dynamic_cast<game::TestCalling*>(c);
            });
        if (screen == nullptr || !screen->DebugText) return lines;
        std::stringstream text(screen->DebugText->text());
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // Clears the text of every live TestCalling, so that a later DebugLines holds only what was
    // written since.
    void ClearDebugLines()
    {
        runtime.ForEachLiveComponent(
            [](eng::Component* c)
            {
                if (auto* screen = dynamic_cast<game::TestCalling*>(c)) screen->ClearDebugText();
            });
    }

    // Takes effect once the scene is already running; a value needed at start-up has to be set in
    // configure.
    void SetRemote(const std::string& key, const std::string& value)
    {
        runtime.Service<eng::RemoteConfig>().SetValue(key, value);
    }
    void SetOnline(bool online) { runtime.Service<eng::Reachability>().SetOverride(online); }
    std::vector<std::string> Toasts()
    {
        std::vector<std::string> texts;
        for (const auto& record : runtime.Service<eng::Toast>().shown())
            texts.push_back(record.text);
        return texts;
    }
    std::vector<std::string> CustomEvents()
    {
        std::vector<std::string> names;
        for (const auto& event : runtime.Service<eng::AnalyticsService>().events())
            names.push_back(event.name);
        return names;
    }
    // A reference into the service, not a copy like the lists above, so it must not outlive this
    // world.
    const std::vector<eng::SocialSdk::AppEvent>& AppEvents()
    {
        return runtime.Service<eng::SocialSdk>().appEvents();
    }

    // Owns the services and scene objects the helpers hand out, so pointers to them end with the
    // world.
    eng::Runtime runtime;
};

} // namespace adstest
