#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

// Decodes UTF-8 into code points. Malformed sequences (stray continuation bytes, truncated or
// overlong sequences, surrogates, values above U+10FFFF) each become U+FFFD, so damaged text
// still draws and nothing past the end of the input is read.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
std::vector<uint32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(uint32_t codepoint, std::string& out);

} // namespace eng
