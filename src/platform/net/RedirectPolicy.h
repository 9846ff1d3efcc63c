#pragma once

#include <cstddef>
#include <string>

namespace eng
{

// Redirects followed per request.
inline constexpr int kMaxRedirects = 5;

// Why a redirect from `from` to `to`, after `followed` earlier ones, must not be followed, or ""
// when it may: only to http or https addresses, never from https down to http, at most
// kMaxRedirects in all.
std::string RedirectRefusal(const std::string& from, const std::string& to, size_t followed);

} // namespace eng
