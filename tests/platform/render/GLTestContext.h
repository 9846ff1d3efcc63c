#pragma once

#include "platform/render/GLRenderDevice.h"
#include "platform/render/Image.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace rendertest
{

// The size of the shared context's window, and of the targets most GL tests draw into.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 180;

// One headless GL context for every GL test in the binary (creating one costs tens of ms).
inline eng::Window* SharedWindow(std::string* error)
{
    static std::string failure;
    static std::unique_ptr<eng::Window> window = []
    {
        eng::WindowOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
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

// A pixel within `tolerance` levels of (r, g, b) in each channel.
inline ::testing::AssertionResult Near(eng::Image::Rgba got, int r, int g, int b, int tolerance = 3)
{
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance &&
        std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), expected (" << r
           << ", " << g << ", " << b << ") ±" << tolerance;
}

} // namespace rendertest
