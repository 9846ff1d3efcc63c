/*
 * Keeps the screen size of a runtime and lets scripts reach it through static calls, which look up
 * the ScreenState service of the current runtime each time.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <fmt/format.h>

namespace eng
{

ScreenState::ScreenState(Runtime& runtime)
{
    // Using the setter applies its check to the options too: a width of 0 leaves the default
    // 1280x720.
    SetResolution(runtime.options().width, runtime.options().height);
}

void ScreenState::SetResolution(int width, int height)
{
    if (width < 1 || height < 1)
    {
        Log::Error(fmt::format("screen size {}x{} refused; keeping {}x{}", width, height, mWidth, mHeight));
        return;
    }
    mWidth = width;
    mHeight = height;
}

int Screen::width()
{
    return Runtime::Current().Service<ScreenState>().width();
}

int Screen::height()
{
    return Runtime::Current().Service<ScreenState>().height();
}

void Screen::SetResolution(int width, int height)
{
    Runtime::Current().Service<ScreenState>().SetResolution(width, height);
}

} // namespace eng
