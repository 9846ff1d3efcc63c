#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng
{

// An immutable mono sound: float samples in -1..1 at a fixed rate. Clips are shared between voices
// (std::shared_ptr<const AudioClip>) and never change after construction, so a backend may upload a
// clip once and key its device buffer on the clip's address.
class AudioClip
{
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples, bool loopable);

    const std::string& Name() const { return mName; }
    int SampleRate() const { return mSampleRate; }
    int Channels() const { return 1; }
    const std::vector<float>& Samples() const { return mSamples; }
    size_t SampleCount() const { return mSamples.size(); }
    double Length() const; // seconds
    bool IsLoopable() const { return mLoopable; }

private:
    std::string mName;           // lookup name, e.g. "engine_low"
    int mSampleRate = 44100;     // samples per second, > 0
    std::vector<float> mSamples; // mono, each in -1..1
    bool mLoopable = false;      // true when the last sample runs on into the first without a click
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace eng
