/*
 * Takes ownership of the samples and guarantees a positive sample rate, on which the length
 * calculation depends.
 */
#include "platform/audio/AudioClip.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>
#include <utility>

namespace eng
{

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples, bool loopable)
    : mName(std::move(name)), mSampleRate(sampleRate), mSamples(std::move(samples)), mLoopable(loopable)
{
    if (mSampleRate <= 0)
    {
        Log::Error(
            fmt::format("audio clip '{}': sample rate {} is not positive; using 44100", mName, mSampleRate));
        mSampleRate = 44100;
    }
}

double AudioClip::Length() const
{
    // 66150 samples at 44100 Hz last 1.5 s; an empty clip gives 0.
    return static_cast<double>(mSamples.size()) / mSampleRate;
}

} // namespace eng
