/*
 * Plays voices through OpenAL sources, and either lets a sound device do the mixing or pulls the
 * mix out block by block into a WAV file. The two factories open a device, hand it to the backend
 * and create its context, which the voice calls rely on. Calls that touch AL bind that context
 * first, since AL acts on whichever is current. A clip goes from OnSetClip through BufferFor,
 * which converts and caches it, while mHeld carries voices across a pause. When recording,
 * OnUpdate drives Render, and nothing else advances the mix.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace eng
{

namespace
{

// Largest number of frames asked for in one render call; the scratch blocks are sized from it, so
// Render must not exceed it.
constexpr ALCsizei kRenderBlockFrames = 1024;

// Clamping first keeps the scaled value inside 16 bits. The scale is the same on both sides, so -1
// becomes -32767 and -32768 is never produced; 0.5 scales to 16383.5 and rounds to 16384.
int16_t ToPcm16(float sample)
{
    const float s = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(s * 32767.0f));
}

// Extension entry points are looked up at run time. The cast is unchecked, so Fn must be the type
// that belongs to the name, and the result can be null.
template <typename Fn>
Fn AlcFunction(ALCdevice* device, const char* name)
{
    return reinterpret_cast<Fn>(alcGetProcAddress(device, name));
}

} // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice(const std::string& deviceName)
{
    const std::string shown = deviceName.empty() ? "default" : "'" + deviceName + "'";
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device)
    {
        Log::Warning(fmt::format("audio: cannot open the {} sound device", shown));
        return nullptr;
    }
    // From here the backend owns the device, so an early return closes it through the destructor.
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    backend->mDevice = device;
    if (!backend->CreateContext(nullptr))
    {
        Log::Warning(fmt::format("audio: the {} sound device refused a context", shown));
        return nullptr;
    }
    Log::Info(fmt::format("audio: playing through '{}'", alcGetString(device, ALC_DEVICE_SPECIFIER)));
    return backend;
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenRecorder(const std::string& wavPath,
                                                                     int sampleRate)
{
    // No device is open yet, so the extension is looked for with a null device.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
    {
        Log::Error(fmt::format("audio: cannot record to '{}': this OpenAL has no ALC_SOFT_loopback extension "
                               "(OpenAL Soft 1.14 or newer provides it)",
                               wavPath));
        return nullptr;
    }
    auto openLoopback = AlcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto isSupported =
        AlcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = AlcFunction<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!openLoopback || !isSupported || !render)
    {
        Log::Error(
            fmt::format("audio: cannot record to '{}': ALC_SOFT_loopback functions are missing", wavPath));
        return nullptr;
    }
    if (sampleRate <= 0)
    {
        Log::Warning(fmt::format("audio: recording sample rate {} is not positive; using 44100", sampleRate));
        sampleRate = 44100;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device)
    {
        Log::Error(fmt::format("audio: cannot record to '{}': the loopback device did not open", wavPath));
        return nullptr;
    }
    std::unique_ptr<OpenALAudioBackend> backend(new OpenALAudioBackend());
    backend->mDevice = device;
    backend->mRecording = true;
    backend->mRenderSamples = render;

    // Every voice is non-positional, so a mono mix carries all there is; floats avoid the device's
    // own dithering, and the conversion to 16 bits happens here.
    struct Format
    {
        ALCenum channels;
        int count;
        ALCenum type;
    };
    // Listed in order of preference, and the first supported entry wins. If mono float is refused
    // but stereo float is accepted, the recording gets two channels.
    const Format formats[] = {{ALC_MONO_SOFT, 1, ALC_FLOAT_SOFT},
                              {ALC_STEREO_SOFT, 2, ALC_FLOAT_SOFT},
                              {ALC_MONO_SOFT, 1, ALC_SHORT_SOFT},
                              {ALC_STEREO_SOFT, 2, ALC_SHORT_SOFT}};
    const Format* chosen = nullptr;
    for (const Format& f : formats)
        if (isSupported(device, sampleRate, f.channels, f.type))
        {
            chosen = &f;
            break;
        }
    if (!chosen)
    {
        Log::Error(fmt::format("audio: cannot record to '{}': the loopback device renders no 16-bit or float "
                               "format at {} Hz",
                               wavPath, sampleRate));
        return nullptr;
    }
    // A loud mix is softened by OpenAL's limiter, as it is on a sound card, rather than hard-clipped
    // in the float-to-16-bit conversion.
    std::vector<ALCint> attributes{ALC_FREQUENCY,    sampleRate,           ALC_FORMAT_CHANNELS_SOFT,
                                   chosen->channels, ALC_FORMAT_TYPE_SOFT, chosen->type};
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    // The attribute list is read as key and value pairs up to a zero, so this must stay last,
    // after the optional limiter pair.
    attributes.push_back(0);
    if (!backend->CreateContext(attributes.data()))
    {
        Log::Error(
            fmt::format("audio: cannot record to '{}': the loopback device refused a context", wavPath));
        return nullptr;
    }
    backend->mRecordRate = sampleRate;
    backend->mRecordChannels = chosen->count;
    backend->mRenderFloat = chosen->type == ALC_FLOAT_SOFT;
    // Room for one block of interleaved samples: 1024 for mono, 2048 for stereo.
    backend->mFloatBlock.resize(static_cast<size_t>(kRenderBlockFrames * chosen->count));
    backend->mShortBlock.resize(static_cast<size_t>(kRenderBlockFrames * chosen->count));
    // The file is opened last, so a device or format failure above leaves no file behind.
    if (!backend->mWav.Open(wavPath, sampleRate, chosen->count)) return nullptr; // WavWriter logged why
    Log::Info(fmt::format("audio: recording the mix to '{}' ({} Hz, {} channel(s))", wavPath, sampleRate,
                          chosen->count));
    return backend;
}

// Needs mDevice to be set. The context is bound before the AL calls so that they reach it and not
// another backend's. On a late failure mContext stays set, and the destructor releases it.
bool OpenALAudioBackend::CreateContext(const ALCint* attributes)
{
    mContext = alcCreateContext(mDevice, attributes);
    if (!mContext) return false;
    Bind();
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
    return alGetError() == AL_NO_ERROR;
}

// Teardown order matters: a buffer still attached to a source cannot be deleted, so sources go
// first, then buffers, then the context, then the device. A backend whose context was never
// created skips straight to the device.
OpenALAudioBackend::~OpenALAudioBackend()
{
    if (mContext)
    {
        Bind();
        for (ALuint& source : mSources)
            if (source != 0)
            {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
        for (auto& [key, entry] : mBuffers)
            alDeleteBuffers(1, &entry.buffer);
        // A context should not be current when it is destroyed. Another backend in the process
        // binds its own again on its next call.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
    }
    if (mDevice) alcCloseDevice(mDevice);
    mWav.Close();
}

void OpenALAudioBackend::Bind() const
{
    // Several backends may live in one process (tests do this); AL calls go to the current context.
    if (alcGetCurrentContext() != mContext) alcMakeContextCurrent(mContext);
}

// Returns the cached AL buffer for a clip, uploading it on first use. A null or empty clip gives
// 0, which AL takes as no buffer. The clip's address is the key, so equal samples in two clip
// objects are uploaded twice.
ALuint OpenALAudioBackend::BufferFor(const ClipPtr& clip)
{
    if (!clip || clip->SampleCount() == 0) return 0;
    auto it = mBuffers.find(clip.get());
    if (it != mBuffers.end()) return it->second.buffer;

    std::vector<int16_t> pcm(clip->SampleCount());
    std::transform(clip->Samples().begin(), clip->Samples().end(), pcm.begin(), ToPcm16);
    ALuint buffer = 0;
    // Clears any older error, so the check below reports only on this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR)
    {
        Log::Error(fmt::format("audio: cannot upload clip '{}'", clip->Name()));
        // A failed upload is not cached, so setting the clip again tries once more.
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        return 0;
    }
    mBuffers.emplace(clip.get(), ClipBuffer{clip, buffer});
    return buffer;
}

// Does not bind the context itself; callers must have done so.
ALint OpenALAudioBackend::SourceState(int slot) const
{
    ALint state = AL_INITIAL;
    alGetSourcei(mSources[static_cast<size_t>(slot)], AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALAudioBackend::OnCreateVoice(int slot)
{
    Bind();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0)
    {
        Log::Error("audio: the sound device has no voice left");
        return false;
    }
    // These three settings take distance out of the mix and leave only direction, which ApplyPan
    // sets later.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Both vectors grow together because one slot number indexes them both. Slots skipped by the
    // growth hold 0, which marks them as free.
    if (mSources.size() <= static_cast<size_t>(slot))
    {
        mSources.resize(static_cast<size_t>(slot) + 1, 0);
        mHeld.resize(static_cast<size_t>(slot) + 1, 0);
    }
    mSources[static_cast<size_t>(slot)] = source;
    mHeld[static_cast<size_t>(slot)] = 0;
    return true;
}

void OpenALAudioBackend::OnDestroyVoice(int slot)
{
    Bind();
    ALuint& source = mSources[static_cast<size_t>(slot)];
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    // Zero marks the slot as free, so OnPause and the destructor pass over it.
    source = 0;
}

void OpenALAudioBackend::OnSetClip(int slot)
{
    Bind();
    alSourcei(mSources[static_cast<size_t>(slot)], AL_BUFFER,
              static_cast<ALint>(BufferFor(VoiceAt(slot).clip)));
}

void OpenALAudioBackend::ApplyGain(int slot)
{
    Bind();
    alSourcef(mSources[static_cast<size_t>(slot)], AL_GAIN, OutputGain(slot));
}

void OpenALAudioBackend::ApplyPan(int slot)
{
    Bind();
    // Sources sit relative to the listener with no distance fall-off, so only the direction
    // counts: a point on the unit circle in front, from hard left to hard right.
    const float pan = OutputPan(slot);
    // The listener faces negative z by default. Pan 0 gives (0, 0, -1), straight ahead, 1 gives
    // (1, 0, 0), and 0.6 gives a z of -0.8. Pan must lie within -1 to 1, or the square root has no
    // real value.
    alSource3f(mSources[static_cast<size_t>(slot)], AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

void OpenALAudioBackend::ApplyPitch(int slot)
{
    Bind();
    alSourcef(mSources[static_cast<size_t>(slot)], AL_PITCH, OutputPitch(slot));
}

void OpenALAudioBackend::ApplyLoop(int slot)
{
    Bind();
    alSourcei(mSources[static_cast<size_t>(slot)], AL_LOOPING, VoiceAt(slot).loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::ApplyMaster()
{
    Bind();
    alListenerf(AL_GAIN, OutputMaster());
}

void OpenALAudioBackend::OnPlay(int slot)
{
    Bind();
    const ALuint source = mSources[static_cast<size_t>(slot)];
    if (IsPaused())
    {
        // Wait at the start until the game is unpaused.
        alSourceRewind(source);
        // OnPause(false) looks for this flag and starts the source then.
        mHeld[static_cast<size_t>(slot)] = 1;
        return;
    }
    alSourcePlay(source); // restarts a playing source from the beginning
}

void OpenALAudioBackend::OnStop(int slot)
{
    Bind();
    alSourceStop(mSources[static_cast<size_t>(slot)]);
    // Without this, a voice stopped during a pause would start again on unpausing.
    mHeld[static_cast<size_t>(slot)] = 0;
}

bool OpenALAudioBackend::OnIsPlaying(int slot) const
{
    Bind();
    // A held voice counts as playing, so a pause does not look like the end of the sound.
    return mHeld[static_cast<size_t>(slot)] != 0 || SourceState(slot) == AL_PLAYING;
}

double OpenALAudioBackend::OnPlaybackTime(int slot) const
{
    Bind();
    const ALint state = SourceState(slot);
    // A paused source still reports its position. One that has finished, or was rewound by OnPlay
    // during a pause, reports 0.
    if (state != AL_PLAYING && state != AL_PAUSED) return 0.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(mSources[static_cast<size_t>(slot)], AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::OnPause(bool paused)
{
    Bind();
    for (size_t i = 0; i < mSources.size(); ++i)
    {
        if (mSources[i] == 0) continue;
        // Only sources that are sounding now are held, so voices that had already ended stay
        // silent after the pause.
        if (paused && SourceState(static_cast<int>(i)) == AL_PLAYING)
        {
            alSourcePause(mSources[i]);
            mHeld[i] = 1;
        }
        else if (!paused && mHeld[i])
        {
            alSourcePlay(mSources[i]); // resumes a paused source, starts a rewound one
            mHeld[i] = 0;
        }
    }
}

void OpenALAudioBackend::OnUpdate(float unscaledDeltaTime)
{
    // There is no pause check here, so time spent paused is still rendered and the recording keeps
    // its length in step with the updates.
    if (mRecording && unscaledDeltaTime > 0.0f) Render(unscaledDeltaTime);
}

void OpenALAudioBackend::Render(float seconds)
{
    Bind();
    // The fraction of a frame left over is carried to the next call, so rounding does not build up
    // into drift. At 44100 Hz, 0.0165 s is 727.65 frames: 727 are rendered and 0.65 is carried, so
    // the same step next time makes 728.3 and renders 728.
    const double exact = static_cast<double>(seconds) * mRecordRate + mFrameRemainder;
    auto frames = static_cast<uint64_t>(std::floor(exact));
    mFrameRemainder = exact - static_cast<double>(frames);
    const auto channels = static_cast<size_t>(mRecordChannels);
    // Splits long updates to fit the scratch blocks; 2500 frames go out as 1024, 1024 and 452.
    while (frames > 0)
    {
        const auto block = static_cast<ALCsizei>(std::min<uint64_t>(frames, kRenderBlockFrames));
        // Frames times channels: the transform and the WAV writer count single samples, while the
        // render call counts frames.
        const size_t count = static_cast<size_t>(block) * channels;
        if (mRenderFloat)
        {
            mRenderSamples(mDevice, mFloatBlock.data(), block);
            std::transform(mFloatBlock.begin(), mFloatBlock.begin() + static_cast<std::ptrdiff_t>(count),
                           mShortBlock.begin(), ToPcm16);
        }
        else
        {
            mRenderSamples(mDevice, mShortBlock.data(), block);
        }
        mWav.Write(mShortBlock.data(), count);
        frames -= static_cast<uint64_t>(block);
        mFramesSinceFlush += static_cast<uint64_t>(block);
    }
    // Keep the file valid on disk about once a second of audio.
    if (mFramesSinceFlush >= static_cast<uint64_t>(mRecordRate))
    {
        mWav.Flush();
        mFramesSinceFlush = 0;
    }
}

} // namespace eng
