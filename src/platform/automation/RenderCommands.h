#pragma once

#include <string>

namespace eng
{

class AutomationDriver;

// Adds the renderer's automation commands:
//   {"cmd":"screenshot","file":"shot.png"} renders the current frame through GL (a hidden
//     offscreen context when headless) into the PNG; answers {"file","width","height"}.
//   {"cmd":"alpha","object":"Canvas/Panel"} answers {"alpha": effective canvas-group alpha}.
void InstallRenderCommands(AutomationDriver& driver);

// Empty when `path` may be written as a screenshot, else why not: it must end in ".png" and have
// no NUL byte and no ".." component.
std::string CheckScreenshotPath(const std::string& path);

} // namespace eng
