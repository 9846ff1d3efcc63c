// Every screen with a music player plays its loop only while "Music" is 0, and the town's
// ambience, an effect, only while "Sound" is 0: read through the real binary's driver.

#include "app/GameProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using Json = nlohmann::json;

namespace
{
struct Player
{
    const char* scene;
    const char* path;
    const char* clip;
    const char* setting; // the profile key that switches it
};

// Both loops of the test walk this table in the same order, one to send commands and one to read
// answers, so a new row needs no other change. Game Play appears twice because its music and its
// ambience obey different keys.
const Player kPlayers[] = {
    {"Main Menu", "Music", "music_menu", "Music"},
    {"Vehicle Selection", "Music", "music_menu", "Music"},
    {"Level Selection", "Music", "music_menu", "Music"},
    {"Game Play", "HudSounds/Music", "music_level", "Music"},
    {"Game Play", "Town Ambience/Hum", "ambient_hum", "Sound"},
    {"Game Over", "Music", "music_menu", "Music"},
};

// The parameter type turns a braced list of key and value pairs into one JSON object before it
// reaches the vector, so the nested braces cannot be taken for separate elements.
Json Cmd(Json command)
{
    return command;
}
} // namespace

TEST(MusicByBinary, EachScreensMusicPlaysOnlyWithMusicOnAndTheAmbienceOnlyWithSoundOn)
{
    const auto dir = std::filesystem::temp_directory_path() / ("mb-music-" + std::to_string(::getpid()));
    // Music and sound switched opposite ways, so a player that obeys the wrong key shows.
    for (int music : {0, 1})
    {
        // A stored 0 means on, so Music 0 goes with Sound 1 and the other way round.
        const int sound = 1 - music;
        SCOPED_TRACE("Music " + std::to_string(music));
        // Clears the previous pass's profile, so each pass starts from its own three preferences.
        std::filesystem::remove_all(dir);
        std::vector<Json> commands = {Cmd({{"cmd", "setpref"}, {"key", "PrivacyPanel"}, {"int", 1}}),
                                      Cmd({{"cmd", "setpref"}, {"key", "Music"}, {"int", music}}),
                                      Cmd({{"cmd", "setpref"}, {"key", "Sound"}, {"int", sound}})};
        for (const Player& p : kPlayers)
        {
            commands.push_back(Cmd({{"cmd", "load"}, {"scene", p.scene}}));
            commands.push_back(Cmd({{"cmd", "advance"}, {"frames", 3}}));
            commands.push_back(Cmd({{"cmd", "find"}, {"path", p.path}}));
            commands.push_back(Cmd(
                {{"cmd", "get"}, {"component", "AudioSource"}, {"field", "isPlaying"}, {"path", p.path}}));
            commands.push_back(
                Cmd({{"cmd", "get"}, {"component", "AudioSource"}, {"field", "clip"}, {"path", p.path}}));
        }
        apptest::GameRun run =
            apptest::RunGame({"--headless", "--automation", "--data-dir", (dir / "data").string()},
                             apptest::Commands(commands));
        ASSERT_EQ(run.answers.size(), commands.size()) << run.err;
        // Skips the answers of the three setpref commands. Each player then takes five answers:
        // load, advance, find, isPlaying and clip. The fourth row, for example, starts at 3 + 3 *
        // 5 = 18 and has its isPlaying at 21.
        size_t at = 3;
        for (const Player& p : kPlayers)
        {
            SCOPED_TRACE(std::string(p.scene) + " " + p.path);
            const bool on = (std::string(p.setting) == "Music" ? music : sound) == 0;
            EXPECT_EQ(run.answers[at + 1]["scene"], p.scene);
            // A player that is switched off must be inactive in the scene, not merely silent.
            EXPECT_EQ(run.answers[at + 2]["activeInHierarchy"], on);
            EXPECT_EQ(run.answers[at + 3]["value"], on);
            // The clip is compared in both passes, so a switched-off player must still name its
            // loop.
            EXPECT_EQ(run.answers[at + 4]["value"], p.clip);
            at += 5;
        }
    }
    std::filesystem::remove_all(dir);
}
