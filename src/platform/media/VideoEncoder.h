#pragma once

#include "platform/render/Image.h"

#include <functional>
#include <string>

namespace eng
{

// Writes an MPEG-4 Part 2 video in an mp4 file from frames the caller draws (the project's own
// demonstration clip and the decoder's tests). `drawFrame(index, image)` fills an RGBA image of
// the given size. False, with `error`, when the file cannot be written.
bool WriteMpeg4Video(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
                     const std::function<void(int, Image&)>& drawFrame, std::string& error);

} // namespace eng
