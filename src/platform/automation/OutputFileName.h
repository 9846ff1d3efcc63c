#pragma once

#include <string>
#include <string_view>

namespace eng
{

// Why a driver command may not write `path`, or empty when it may: the name must not be empty,
// must hold no NUL byte (the C file calls would stop there and write another file), no ".."
// component, and must end in `extension` (compared without case, e.g. ".png").
std::string CheckOutputFileName(const std::string& path, std::string_view extension);

} // namespace eng
