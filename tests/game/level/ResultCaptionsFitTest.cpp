// The results screen's captions in every language, laid out by the text renderer at the screen's
// size: a translation longer than the English must shrink onto its button, not lose letters.

#include "game/level/LevelTestSupport.h"

#include "frontend/Captions.h"
#include "frontend/StoredSettings.h"
#include "platform/render/SpriteTable.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "platform/ui/UiSystem.h"

#include <variant>

namespace
{

using eng::PlayerPrefs;

// The captions are read from the live buttons, then looked for in the screen's draw list, so what
// gets laid out is the element as drawn, with its own size and font settings. The match is by
// string.
TEST(ResultCaptions, EveryLanguageFitsOnTheButtons)
{
    static eng::TextRenderer text;
    for (size_t language = 0; language < game::kLanguageCount; ++language)
    {
        SCOPED_TRACE(game::kLanguages[language]);
        gametest::Game g(leveltest::Automated());
        PlayerPrefs::SetInt(game::kIsLanguageSelected, 1);
        PlayerPrefs::SetInt(game::kSelectedLanguage, static_cast<int>(language));
        PlayerPrefs::SetString(game::kGameOver, "LevelCompleted");
        PlayerPrefs::SetInt(game::kLevel, 1);
        // Has to come after the two language keys are stored and before the scene opens, so that
        // the captions collected below are in the language under test.
        game::ApplyStoredLanguage();
        g.Open("Game Over");
        g.runtime.Step(gametest::kFrame);

        std::vector<std::string> captions;
        for (const char* button : {"Menu", "Restart", "Next", "Rate"})
            captions.push_back(g.Get<eng::ui::Text>(std::string("Canvas/") + button + "/Text")->text());
        eng::UiDrawList list;
        eng::SpriteTable sprites;
        eng::ui::BuildUiDrawList(g.runtime.Service<eng::ui::UiSystem>(), &sprites, list);
        size_t checked = 0;
        for (const eng::UiElement& element : list.elements)
        {
            const auto* label = std::get_if<eng::UiText>(&element);
            // get_if returns null for elements that are not text, and those are skipped along with
            // unrelated labels.
            if (label == nullptr ||
                std::find(captions.begin(), captions.end(), label->text) == captions.end())
                continue;
            ++checked;
            std::vector<eng::GlyphQuad> quads;
            EXPECT_FALSE(text.Layout(*label, quads).overflowed) << label->text;
        }
        // Without this count a screen that drew no caption would pass, since nothing would be laid
        // out. Four captions are collected, so at least four elements must match; more is fine, as
        // one string may appear twice.
        EXPECT_GE(checked, captions.size()) << "every caption is drawn";
    }
}

} // namespace
