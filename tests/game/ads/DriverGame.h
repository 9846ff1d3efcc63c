#pragma once

#include "platform/automation/AutomationDriver.h"
#include "platform/automation/ServiceCommands.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"
#include "scenes/BuildList.h"

#include <functional>
#include <gtest/gtest.h>

namespace adstest
{

// The whole game driven the way QA drives it: an automation runtime with the build list, no
// remote source, and a driver with the service commands. `configure` runs before the build list
// is registered; Send expects every answer to be ok.
struct DriverGame
{
    using Json = nlohmann::json;

    explicit DriverGame(const std::function<void(eng::Runtime&)>& configure = {})
        : runtime(Options()), driver(runtime)
    {
        runtime.settings().Set("/services/remoteConfig/source", "");
        runtime.settings().Set("/crossPromotion/accounts/0/configFileUrl", ""); // no promotion downloads
        if (configure) configure(runtime);
        game::RegisterBuildList(runtime.scenes());
        eng::AddServiceCommands(driver);
    }

    Json Send(const Json& command)
    {
        Json answer = driver.Handle(command);
        EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
        return answer;
    }

    static eng::RuntimeOptions Options()
    {
        eng::RuntimeOptions options;
        options.automation = true;
        return options;
    }

    eng::Runtime runtime;
    eng::AutomationDriver driver;
};

} // namespace adstest
