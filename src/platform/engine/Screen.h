#pragma once

namespace eng
{

class Runtime;

// The size of the screen the cameras draw into and the UI lays out on, in pixels. It starts at the
// runtime options' width and height; the window (or a test) changes it at run time.
class ScreenState
{
public:
    explicit ScreenState(Runtime& runtime);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // Sizes below one pixel are refused (logged) and the current size is kept.
    void SetResolution(int width, int height);

private:
    int mWidth = 1280;
    int mHeight = 720;
};

// Static access for scripts; reads the current runtime's screen.
class Screen
{
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

} // namespace eng
