/*
 * Publishes a label's string, font size, alignment and best-fit flag as named properties and
 * registers the class as a Graphic.
 */
#include "platform/ui/Text.h"

#include "platform/engine/Registry.h"

namespace eng::ui
{

void Text::Bind(Binder<Text>& b)
{
    // Writes use the setters and so keep their limits: a font size of 0 or less is stored as 1.
    b.Property<std::string>(
         "text", [](const Text& t) { return t.text(); }, [](Text& t, const std::string& v) { t.SetText(v); })
        .Property<int>(
            "fontSize", [](const Text& t) { return t.fontSize(); },
            [](Text& t, const int& v) { t.SetFontSize(v); })
        .Property<TextAnchor>(
            "alignment", [](const Text& t) { return t.alignment(); },
            [](Text& t, const TextAnchor& v) { t.SetAlignment(v); })
        .Property<bool>(
            "bestFit", [](const Text& t) { return t.bestFit(); },
            [](Text& t, const bool& v) { t.SetBestFit(v); });
}

REGISTER_CLASS(Text, Graphic);

} // namespace eng::ui
