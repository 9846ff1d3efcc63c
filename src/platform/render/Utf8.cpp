/*
 * Converts between UTF-8 bytes and code points. The decoder takes a length from the lead byte,
 * gathers the continuation bytes and then checks the value; the encoder applies the same surrogate
 * and range limits and picks the shortest form, so its output decodes back to the value written.
 */
#include "platform/render/Utf8.h"

namespace eng
{

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out)
{
    constexpr uint32_t kReplacement = 0xFFFD;
    out.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const uint8_t lead = uint8_t(text[i]);
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        uint32_t cp = 0;
        // Smallest value that needs this length. The bytes C0 AF decode to 0x2F, below 0x80, and
        // are rejected as overlong.
        uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            // A continuation byte with no lead, or a byte from 0xF8 up, costs one replacement and
            // one byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 1;
        bool ok = true;
        for (; taken < length; ++taken)
        {
            // The bounds test comes first, so a sequence cut off by the end of the text is not
            // read past it.
            if (i + size_t(taken) >= n || (uint8_t(text[i + taken]) & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (uint8_t(text[i + taken]) & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out.push_back(kReplacement);
            // A broken sequence skips just the bytes accepted so far, so the one that broke it is
            // read again as a lead: E2 82 41 gives U+FFFD, then 'A'. A complete sequence with a
            // forbidden value is skipped whole.
            i += size_t(ok ? length : taken);
            continue;
        }
        out.push_back(cp);
        i += size_t(length);
    }
}

std::vector<uint32_t> DecodeUtf8(std::string_view text)
{
    std::vector<uint32_t> out;
    DecodeUtf8(text, out);
    return out;
}

void AppendUtf8(uint32_t cp, std::string& out)
{
    // Replaced before the length is chosen, so an invalid value is written as the three bytes EF
    // BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80)
    {
        out.push_back(char(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace eng
