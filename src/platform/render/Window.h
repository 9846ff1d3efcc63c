#pragma once

#include <functional>
#include <memory>
#include <string>

// SDL's own types, declared rather than included: code above the renderer includes this header
// without SDL's include path, which only the layers wrapping SDL have.
union SDL_Event;
struct SDL_Window;

namespace eng
{

enum class HeadlessBackend
{
    Auto,         // SDL's offscreen video driver, then an EGL surfaceless context if that fails
    SdlOffscreen, // only SDL's offscreen driver
    Egl,          // only EGL (surfaceless, else a 1×1 pbuffer)
};

struct WindowOptions
{
    std::string title = "Motorbike";
    int width = 1280;
    int height = 720;
    bool fullscreen = false; // desktop-sized borderless fullscreen
    bool vsync = true;
    bool resizable = true;
    bool headless = false; // no display needed; the renderer draws into its own targets
    HeadlessBackend headlessBackend = HeadlessBackend::Auto;
};

// The desktop window and its OpenGL 3.3 core context, or a headless context of the same kind.
// Events are handed on to the input layer through PollEvent() or PumpEvents().
class Window
{
public:
    // Null on failure with `error` set. Without a display and without `headless`, the error
    // says to run with --headless.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Next pending event; window resizes and close requests are noted before it is returned.
    bool PollEvent(SDL_Event& event);
    // Drains every pending event through `handler` (may be empty). Returns false once the user
    // asked to close the window.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& handler);
    bool CloseRequested() const { return mCloseRequested; }

    void SwapBuffers();
    void MakeCurrent();

    // Drawable size in pixels (the headless size when there is no window).
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool IsHeadless() const { return mOptions.headless; }
    // "sdl", "sdl-offscreen" or "egl": how the context was obtained.
    const std::string& ContextKind() const { return mContextKind; }
    // GL_VERSION and GL_RENDERER of the context.
    const std::string& ContextDescription() const { return mContextDescription; }

    void SetTitle(const std::string& title);
    bool SetFullscreen(bool fullscreen);
    bool SetVsync(bool vsync);
    bool IsFullscreen() const { return mOptions.fullscreen; }
    SDL_Window* Handle() const { return mWindow; }

private:
    Window() = default;
    bool CreateSdl(std::string* error);
    bool CreateEgl(std::string* error);
    void NoteEvent(const SDL_Event& event);
    void Describe();

    WindowOptions mOptions;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr; // SDL_GLContext
    bool mVideoInitialised = false;
    struct EglState;
    std::unique_ptr<EglState> mEgl;
    int mWidth = 0;
    int mHeight = 0;
    bool mCloseRequested = false;
    std::string mContextKind;
    std::string mContextDescription;
};

} // namespace eng
