#pragma once

#include "platform/render/GLRenderDevice.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rendertest
{

// One headless GL context for every GL test in the binary (creating one costs tens of ms).
inline eng::Window* SharedWindow(std::string* error)
{
    static std::string failure;
    static std::unique_ptr<eng::Window> window = []
    {
        eng::WindowOptions options;
        options.headless = true;
        options.width = 320;
        options.height = 180;
        return eng::Window::Create(options, &failure);
    }();
    if (error) *error = failure;
    if (window) window->MakeCurrent();
    return window.get();
}

#define RENDERTEST_REQUIRE_GL()                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        std::string glError;                                                                                 \
        if (!::rendertest::SharedWindow(&glError))                                                           \
            GTEST_SKIP() << "this machine cannot create a headless OpenGL 3.3 context: " << glError;         \
    } while (false)

} // namespace rendertest
