#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>
#include <vector>

// A mono clip of silence at 1000 samples a second: a clip whose length is all a test needs.
inline eng::ClipPtr SilentClip(double seconds, const char* name = "test")
{
    return std::make_shared<const eng::AudioClip>(
        name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000)), false);
}
