#pragma once

#include "game/GameTestSupport.h"
#include "platform/engine/Runtime.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fronttest
{

// Under automation no ad network has an ad ready, so the menus' placements show nothing and
// never take a tap meant for a screen.
inline eng::RuntimeOptions NoAds()
{
    eng::RuntimeOptions options;
    options.automation = true;
    return options;
}

// A data folder shared by the launches of one test (the profile and the calendar's state),
// removed afterwards.
struct DataFolder
{
    explicit DataFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("mb-front-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
    eng::RuntimeOptions Launch() const
    {
        eng::RuntimeOptions options = NoAds();
        options.dataDir = path;
        return options;
    }
    std::filesystem::path path;
};

// The device back key, seen by the screen in the next frame.
inline void PressBack(gametest::Game& g)
{
    g.runtime.input().InjectBack();
    g.runtime.Step(gametest::kFrame);
}

} // namespace fronttest
