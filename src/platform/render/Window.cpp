/*
 * Opens an OpenGL 3.3 core context through an SDL window or through EGL without one, then tracks
 * the window's size, close request and modes. Create() picks the route; success leaves either
 * mWindow and mContext or mEgl filled, and later calls test these to know what to act on. A route
 * that fails may leave handles half made, which CreateEgl() or the destructor releases. After
 * creation, the size and the close flag change only in NoteEvent(), so they stay as they were
 * until the caller polls events.
 */
#include "platform/render/Window.h"

#include "platform/engine/Log.h"

#include <SDL.h>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace eng
{

// Defined here so the header needs no EGL types. The fields start at EGL's "none" values, which
// lets the destructor tell what was really created after a partial failure.
struct Window::EglState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace
{

// A variable that is set but empty counts as absent. The answer only decides whether CreateSdl()
// logs a warning.
bool HasDisplayEnvironment()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// SDL reads these attributes when it creates the window and the context, so this must run after
// video initialisation and before SDL_CreateWindow().
void RequestCoreContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

} // namespace

// A windowed run tries SDL alone. A headless run tries SDL unless Egl was asked for, then EGL
// unless SdlOffscreen was asked for. Every failed attempt adds its reason to the message.
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error)
{
    // The constructor is private, so std::make_unique cannot be used. Returning null below
    // destroys this object, and its destructor frees whatever the attempts left.
    std::unique_ptr<Window> window(new Window());
    window->mOptions = options;
    // Each side falls back on its own: 0 x 900 becomes 1280 x 900.
    window->mWidth = options.width > 0 ? options.width : 1280;
    window->mHeight = options.height > 0 ? options.height : 720;
    std::string failure;
    bool ok = false;
    if (!options.headless)
    {
        ok = window->CreateSdl(&failure);
    }
    else
    {
        if (options.headlessBackend != HeadlessBackend::Egl) ok = window->CreateSdl(&failure);
        if (!ok && options.headlessBackend != HeadlessBackend::SdlOffscreen)
        {
            if (!failure.empty())
                Log::Warning("offscreen GL through SDL failed (" + failure + "); trying EGL");
            std::string eglFailure;
            ok = window->CreateEgl(&eglFailure);
            // When both routes fail, the reasons are joined by "; ". If EGL succeeds, the text is
            // not used.
            failure = failure.empty() ? eglFailure : failure + "; " + eglFailure;
        }
    }
    if (!ok)
    {
        if (error) *error = failure;
        Log::Error("window: " + failure);
        return nullptr;
    }
    // Needs a current context, which both routes leave behind on success.
    window->Describe();
    Log::Info("GL context (" + window->mContextKind + "): " + window->mContextDescription);
    return window;
}

// Writes through `error` without a null check, so the caller must pass a real string. On failure
// the members made so far stay set for CreateEgl() or the destructor to release.
bool Window::CreateSdl(std::string* error)
{
    // Override priority makes the hint win over an SDL_VIDEODRIVER environment variable.
    if (mOptions.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Reset before the result is examined, so the forced driver does not outlive this call even
    // when initialisation fails.
    if (mOptions.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!initialised)
    {
        if (!mOptions.headless)
            *error = std::string("no display available (") + SDL_GetError() + "): run with --headless";
        else
            *error = std::string("SDL offscreen video driver: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystem is up, so the destructor shuts it down even if a later step
    // fails.
    mVideoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    // These drivers show nothing on screen, so a windowed run treats them as having no display.
    if (!mOptions.headless && (driverName == "offscreen" || driverName == "dummy"))
    {
        *error = "no display available (SDL video driver '" + driverName + "'): run with --headless";
        return false;
    }
    // Only a warning, because a driver such as KMSDRM can work without either variable.
    if (!mOptions.headless && driverName != "x11" && driverName != "wayland" && !HasDisplayEnvironment())
        Log::Warning("no DISPLAY or WAYLAND_DISPLAY set; using SDL video driver '" + driverName + "'");

    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL;
    // SDL ties a GL context to a window, so a headless run still creates one but keeps it hidden.
    if (mOptions.headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
    {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (mOptions.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (mOptions.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mWidth,
                               mHeight, flags);
    if (!mWindow)
    {
        *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext)
    {
        *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    // epoxy encodes the version as 10 * major + minor, so 3.3 is 33. It asks the current context,
    // hence the MakeCurrent before it.
    if (epoxy_gl_version() < 33)
    {
        *error = "the GL context is version " + std::to_string(epoxy_gl_version()) + ", 33 needed";
        return false;
    }
    if (!mOptions.headless)
    {
        // The result is ignored: a refused swap interval is logged but does not stop the window
        // from opening.
        SetVsync(mOptions.vsync);
        int w = 0, h = 0;
        // With high DPI the drawable can exceed the requested size: 1280 x 720 at scale 2 is 2560
        // x 1440 pixels. A zero size is ignored.
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        if (w > 0 && h > 0)
        {
            mWidth = w;
            mHeight = h;
        }
    }
    mContextKind = mOptions.headless ? "sdl-offscreen" : "sdl";
    return true;
}

bool Window::CreateEgl(std::string* error)
{
    // Whatever a failed SDL attempt left behind goes first, so only one context exists.
    if (mContext) SDL_GL_DeleteContext(mContext);
    if (mWindow) SDL_DestroyWindow(mWindow);
    // Cleared so the destructor does not free them again and MakeCurrent() takes its EGL branch.
    // mVideoInitialised stays as it was, so the destructor still shuts SDL's video down.
    mContext = nullptr;
    mWindow = nullptr;

    mEgl = std::make_unique<EglState>();
    EGLDisplay display = EGL_NO_DISPLAY;
    // Asked without a display because this is a client extension. The surfaceless platform needs
    // no display server; the default display is the fallback.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    {
        *error = "EGL: no display could be initialised";
        return false;
    }
    // Stored only once initialised, so the destructor does not call eglTerminate() on a display
    // that never came up.
    mEgl->display = display;
    // EGL's default API is OpenGL ES, so desktop GL must be bound before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        *error = "EGL: desktop OpenGL is not available";
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig() can succeed with zero matches, hence the count test. Without a config the
    // context is created configless, and as the pbuffer below needs one, surfaceless is then the
    // only way to make it current.
    const bool haveConfig = eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    mEgl->context =
        eglCreateContext(display, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (mEgl->context == EGL_NO_CONTEXT)
    {
        *error = "EGL: no OpenGL 3.3 core context";
        return false;
    }
    // Surfaceless when the driver allows it (the renderer draws into its own framebuffers);
    // otherwise a 1×1 pbuffer just to make the context current.
    bool current = epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") &&
                   eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, mEgl->context);
    if (!current && haveConfig)
    {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        mEgl->surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        current = mEgl->surface != EGL_NO_SURFACE &&
                  eglMakeCurrent(display, mEgl->surface, mEgl->surface, mEgl->context);
    }
    if (!current)
    {
        *error = "EGL: the context could not be made current";
        return false;
    }
    if (epoxy_gl_version() < 33)
    {
        *error = "EGL: the GL context is version " + std::to_string(epoxy_gl_version()) + ", 33 needed";
        return false;
    }
    mContextKind = "egl";
    return true;
}

// Either string may come back null and is then shown as "?".
void Window::Describe()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    mContextDescription = std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}

Window::~Window()
{
    if (mEgl)
    {
        if (mEgl->display != EGL_NO_DISPLAY)
        {
            // Unbound first, because EGL puts off destroying a context or surface that is still
            // current.
            eglMakeCurrent(mEgl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (mEgl->surface != EGL_NO_SURFACE) eglDestroySurface(mEgl->display, mEgl->surface);
            if (mEgl->context != EGL_NO_CONTEXT) eglDestroyContext(mEgl->display, mEgl->context);
            eglTerminate(mEgl->display);
        }
    }
    if (mContext) SDL_GL_DeleteContext(mContext);
    if (mWindow) SDL_DestroyWindow(mWindow);
    // Last, because the SDL context and window belong to the video subsystem.
    if (mVideoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A quit event counts whatever its source, while window events count only if they carry this
// window's id.
void Window::NoteEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) mCloseRequested = true;
    if (event.type == SDL_WINDOWEVENT && mWindow && event.window.windowID == SDL_GetWindowID(mWindow))
    {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) mCloseRequested = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED)
        {
            int w = 0, h = 0;
            // Read from SDL rather than the event, whose size is in window units, not pixels. A
            // zero size keeps the last one, and a headless run keeps the size it asked for.
            SDL_GL_GetDrawableSize(mWindow, &w, &h);
            if (w > 0 && h > 0 && !mOptions.headless)
            {
                mWidth = w;
                mHeight = h;
            }
        }
    }
}

bool Window::PollEvent(SDL_Event& event)
{
    // A context made by EGL alone has no SDL event queue to read.
    if (!mVideoInitialised) return false;
    if (!SDL_PollEvent(&event)) return false;
    NoteEvent(event);
    return true;
}

bool Window::PumpEvents(const std::function<void(const SDL_Event&)>& handler)
{
    SDL_Event event;
    while (PollEvent(event))
    {
        // The event has already been noted, so a handler that calls CloseRequested() or Width()
        // sees the updated state.
        if (handler) handler(event);
    }
    // Nothing clears the flag, so every later call returns false too.
    return !mCloseRequested;
}

void Window::SwapBuffers()
{
    // A headless context has no visible window to present to, so this does nothing there.
    if (mWindow && !mOptions.headless) SDL_GL_SwapWindow(mWindow);
}

// In the surfaceless case mEgl->surface is still EGL_NO_SURFACE, which matches how CreateEgl()
// first bound the context.
void Window::MakeCurrent()
{
    if (mWindow && mContext)
        SDL_GL_MakeCurrent(mWindow, mContext);
    else if (mEgl && mEgl->context != EGL_NO_CONTEXT)
        eglMakeCurrent(mEgl->display, mEgl->surface, mEgl->surface, mEgl->context);
}

void Window::SetTitle(const std::string& title)
{
    mOptions.title = title;
    if (mWindow) SDL_SetWindowTitle(mWindow, title.c_str());
}

bool Window::SetFullscreen(bool fullscreen)
{
    if (!mWindow || mOptions.headless) return false;
    if (SDL_SetWindowFullscreen(mWindow, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
        return false;
    }
    // Recorded only after SDL accepts the switch, so IsFullscreen() does not report a failed one.
    // The new size arrives later, through NoteEvent().
    mOptions.fullscreen = fullscreen;
    return true;
}

// Returns false with no visible window, or when the driver refuses; the stored option then keeps
// its old value.
bool Window::SetVsync(bool vsync)
{
    if (!mWindow || mOptions.headless) return false;
    // Adaptive sync first when asked for vsync; plain vsync if the driver has no adaptive mode.
    int result = vsync ? SDL_GL_SetSwapInterval(-1) : SDL_GL_SetSwapInterval(0);
    if (vsync && result != 0) result = SDL_GL_SetSwapInterval(1);
    if (result != 0)
    {
        Log::Warning(std::string("swap interval could not be set: ") + SDL_GetError());
        return false;
    }
    mOptions.vsync = vsync;
    return true;
}

} // namespace eng
