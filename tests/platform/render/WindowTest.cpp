/*
 * Opens real windows and headless contexts and checks drawing, error text and event handling.
 * Creating a window makes its GL context current in place of the one the other render tests share,
 * so each test that may have done so ends by asking for the shared window again. The environment
 * is changed only through a scoped helper, which puts it back even when a test returns early.
 */
#include "GLTestContext.h"

#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace eng;

namespace
{

// Sets or clears an environment variable for one scope.
class EnvOverride
{
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer, so it must outlive this object, as a string
    // literal does.
    EnvOverride(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name)) mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string; the destructor unsets it in the first case only.
    std::optional<std::string> mOld;
};

} // namespace

TEST(Window, HeadlessContextsThroughEachBackendClearAndReadBack)
{
    RENDERTEST_REQUIRE_GL();
    for (HeadlessBackend backend : {HeadlessBackend::SdlOffscreen, HeadlessBackend::Egl})
    {
        WindowOptions options;
        options.headless = true;
        options.headlessBackend = backend;
        std::string error;
        auto window = Window::Create(options, &error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_EQ(window->ContextKind(), backend == HeadlessBackend::Egl ? "egl" : "sdl-offscreen");
        EXPECT_EQ(window->Width(), 1280);
        EXPECT_EQ(window->Height(), 720);
        EXPECT_GE(epoxy_gl_version(), 33);
        // Declared after the window, so it is destroyed first, while the context its GL objects
        // belong to still exists.
        auto device = GLRenderDevice::Create(window->Width(), window->Height());
        ASSERT_NE(device, nullptr);
        RenderFrame frame;
        frame.camera.clearColor = Color{0, 1, 0, 1};
        device->Render(frame);
        EXPECT_EQ(device->ReadPixels().At(640, 360).g, 255);
        SDL_Event event;
        // Drains whatever creating the window queued, to show that none of it counts as a request
        // to close.
        while (window->PollEvent(event))
        {
        }
        EXPECT_FALSE(window->CloseRequested());
    }
    rendertest::SharedWindow(nullptr); // leave the shared context current for the other tests
}

TEST(Window, WithoutADisplayTheErrorSaysToRunHeadless)
{
    EnvOverride display("DISPLAY", nullptr);
    EnvOverride wayland("WAYLAND_DISPLAY", nullptr);
    EnvOverride driver("SDL_VIDEODRIVER", nullptr);
    WindowOptions options;
    std::string error;
    auto window = Window::Create(options, &error);
    // SDL may find a display by other means than these variables; the error cannot be checked
    // then, so the test is skipped.
    if (window)
        GTEST_SKIP() << "a display was found without DISPLAY (" << window->ContextDescription() << ")";
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    rendertest::SharedWindow(nullptr);
}

TEST(Window, PumpedEventsReachTheHandlerAndAQuitIsRemembered)
{
    RENDERTEST_REQUIRE_GL();
    WindowOptions options;
    options.headless = true;
    options.headlessBackend = HeadlessBackend::SdlOffscreen;
    std::string error;
    auto window = Window::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // SDL returns 1 when the event was queued, and 0 or a negative value when it was filtered out
    // or failed. The window comes first because it brings SDL's event system up.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<Uint32> seen;
    // False tells the caller's loop to stop. The quit event is still passed to the handler, as the
    // last check shows.
    EXPECT_FALSE(window->PumpEvents([&](const SDL_Event& e) { seen.push_back(e.type); }));
    EXPECT_TRUE(window->CloseRequested());
    // Searches the list instead of comparing it whole, because SDL may add events of its own.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32(SDL_KEYDOWN)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), Uint32(SDL_QUIT)), seen.end());
    window.reset();
    rendertest::SharedWindow(nullptr);
}
