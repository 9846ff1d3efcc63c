/*
 * Decides whether an HTTP redirect may be followed and returns the refusal as text, testing the
 * target's scheme first, then a drop from https, then the count.
 */
#include "platform/net/RedirectPolicy.h"

#include <cctype>
#include <fmt/format.h>

namespace eng
{

namespace
{

// Schemes compare without case, as the transfer library reads them.
bool StartsWith(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i)
    {
        // Only `text` is lowered, so `prefix` must be given in lower case; a text shorter than the
        // prefix fails.
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

std::string RedirectRefusal(const std::string& from, const std::string& to, size_t followed)
{
    if (!StartsWith(to, "http://") && !StartsWith(to, "https://"))
        return fmt::format("redirect refused: {} is not an http or https address", to);
    if (StartsWith(from, "https://") && StartsWith(to, "http://"))
        return fmt::format("redirect refused: from https down to http ({})", to);
    // `followed` leaves out the redirect being asked about: with 4 earlier ones it passes, with 5
    // it is refused.
    if (followed >= static_cast<size_t>(kMaxRedirects))
        return fmt::format("redirect refused: more than {} redirects", kMaxRedirects);
    return "";
}

} // namespace eng
