/*
 * Saves the current frame as a PNG and reports an object's effective alpha for a script. Both
 * handlers answer the failures they detect as a JSON object with an error key instead of throwing.
 * CheckScreenshotPath puts the command's name in front of the reason given by the shared file name
 * check.
 */
#include "platform/automation/RenderCommands.h"

#include "platform/automation/AutomationDriver.h"
#include "platform/automation/OutputFileName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasGroup.h"

namespace eng
{

namespace
{
using Json = AutomationDriver::Json;

Json Error(std::string text)
{
    return Json{{"error", std::move(text)}};
}

Json Screenshot(const Json& command)
{
    if (!command.contains("file") || !command["file"].is_string())
        return Error("screenshot needs \"file\": a .png path");
    const std::string file = command["file"].get<std::string>();
    // The name is checked before any GL work, so a refused one renders nothing.
    const std::string problem = CheckScreenshotPath(file);
    if (!problem.empty()) return Error(problem);
    RenderSystem& renderer = Runtime::Current().Service<RenderSystem>();
    // Must come before RenderNow and the use of the device, which need the GL context.
    if (!renderer.RequireGl()) return Error("screenshot: no OpenGL context on this machine (see the log)");
    // Drawn here so that the saved picture shows the state at this command rather than an earlier
    // frame.
    renderer.RenderNow();
    RenderDevice& device = renderer.device();
    if (!device.SavePng(file)) return Error("screenshot: could not write '" + file + "' (see the log)");
    return Json{{"file", file}, {"width", device.Width()}, {"height", device.Height()}};
}

Json Alpha(const Json& command)
{
    if (!command.contains("object") || !command["object"].is_string())
        return Error("alpha needs \"object\": an object path");
    const std::string path = command["object"].get<std::string>();
    GameObject* object = FindObjectByPath(path);
    if (object == nullptr) return Error("no object at path '" + path + "'");
    return Json{{"alpha", double(ui::CanvasGroup::EffectiveAlpha(object))}};
}
} // namespace

std::string CheckScreenshotPath(const std::string& path)
{
    std::string problem = CheckOutputFileName(path, ".png");
    // An empty reason stays empty, because Screenshot reads any text as a refusal.
    return problem.empty() ? problem : "screenshot: " + problem;
}

void InstallRenderCommands(AutomationDriver& driver)
{
    driver.RegisterCommand("screenshot", &Screenshot);
    driver.RegisterCommand("alpha", &Alpha);
}

} // namespace eng
