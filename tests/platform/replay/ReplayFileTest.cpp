// Replay and ghost files are read as untrusted input: what was written reads back exactly, and
// every kind of damage is refused with a message instead of a crash or a half-read run.

#include "platform/replay/ReplayFile.h"
#include "platform/replay/GhostRun.h"

#include <gtest/gtest.h>

namespace
{

// Fills the parts of a replay with values that are hard to store. The damage test edits the
// written text by searching for some of these values, such as the seed, the stream words, the
// screen size and step 50, so a change here must be matched there.
eng::Replay SampleReplay()
{
    eng::Replay replay;
    replay.header.buildId = "abc";
    replay.header.scene = "Game Play";
    // The largest unsigned 64-bit value. A reader that went through a double or a signed integer
    // would not return it.
    replay.header.seed = 18446744073709551615ull;
    replay.header.trafficSeed = 7;
    replay.header.level = 3;
    replay.header.clock.frameTime = 0.1 + 0.2; // not a short decimal: must come back bit for bit
    replay.header.streams.push_back({"traffic", {1, 2, 3, 4}});
    // One entry has its flag off and carries a number, the other has it on and carries text, so
    // both forms are written.
    replay.header.prefs.push_back({"Level", false, 3, ""});
    replay.header.prefs.push_back({"GameOver", true, 0, "LevelCompleted"});
    replay.header.ads.push_back({"admob", 1, true, 0.25f});
    eng::ReplayFrame frame;
    frame.realDeltaTime = 1.0f / 59.94f;
    eng::InputEvent pointer;
    pointer.type = eng::InputEventType::Pointer;
    pointer.pointer = {2, {100.5f, 20.25f}, eng::PointerPhase::Began};
    frame.inputs.push_back(pointer);
    eng::InputEvent axis;
    axis.type = eng::InputEventType::AxisOverride;
    axis.name = "Vertical";
    frame.inputs.push_back(axis); // handed back: no value
    frame.ads.push_back({"video", 0, false, std::nullopt});
    frame.screen = std::array<int, 2>{800, 600};
    frame.http.push_back({"http://127.0.0.1:1/promo.json", 200, 1234});
    replay.frames.push_back(frame);
    // A second frame with nothing but its time, so a frame with no inputs, ads, screen or requests
    // is covered too.
    eng::ReplayFrame slow;
    slow.realDeltaTime = 1.0f / 30.0f;
    replay.frames.push_back(slow);
    // The top bit of this hash is set, which puts it beyond the signed 64-bit range.
    replay.checks.push_back({50, 0xfedcba9876543210ull});
    replay.outcome = {true, 12.345f};
    return replay;
}

TEST(ReplayFile, ReadsBackExactlyWhatWasWritten)
{
    const eng::Replay replay = SampleReplay();
    std::string error;
    std::optional<eng::Replay> read = eng::ReadReplay(eng::WriteReplay(replay), error);
    ASSERT_TRUE(read) << error;
    // Comparing the two texts covers all that the writer stores, but would miss a field it leaves
    // out. The single checks below close that gap for the fields they name.
    EXPECT_EQ(eng::WriteReplay(*read), eng::WriteReplay(replay));
    // Exact equality on floating-point values is intended here and below: a replay must return the
    // same bits, not a near value.
    EXPECT_EQ(read->header.clock.frameTime, 0.1 + 0.2);
    EXPECT_EQ(read->frames[0].realDeltaTime, 1.0f / 59.94f);
    EXPECT_FALSE(read->frames[0].inputs[1].value.has_value());
    EXPECT_EQ(read->frames[0].inputs[0].pointer.position.x, 100.5f);
    EXPECT_EQ(read->checks[0].hash, 0xfedcba9876543210ull);
    EXPECT_EQ(read->frames[0].http, replay.frames[0].http);
    EXPECT_EQ(read->outcome.timeLeft, 12.345f);
}

// Each case damages one good text in a single way and expects the refusal to name the cause. Only
// part of the message is matched, so its wording may change around that part.
TEST(ReplayFile, RefusesDamageWithTheLineAndTheReason)
{
    const std::string good = eng::WriteReplay(SampleReplay());
    const size_t secondLine = good.find('\n') + 1;
    // Swaps the first match only and works on a copy, so the cases stay independent. A pattern
    // that is not found fails the test here, which shows that the sample or the format has changed
    // and the case no longer damages anything.
    auto replaced = [&](std::string from, std::string to)
    {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"cut short", good.substr(0, good.size() - 5), "cut short"},
        {"no end line", good.substr(0, good.rfind("{\"end\"")), "end is missing"},
        {"not JSON", good.substr(0, secondLine) + "{\"f\":\n" + good.substr(secondLine),
         "line 2: not a JSON object"},
        {"another version", replaced("\"replay\":1", "\"replay\":9"), "format version 9"},
        {"seed not a number", replaced("\"seed\":18446744073709551615", "\"seed\":\"x\""), "'seed'"},
        {"negative frame time bits", replaced("{\"f\":", "{\"f\":-1,\"g\":"), "'f'"},
        {"key code out of range", replaced("\"t\":4", "\"t\":40"), "'t' is outside"},
        {"screen too large", replaced("[800,600]", "[800,600000]"), "'screen' is outside"},
        {"checks out of order", replaced("{\"c\":[50,", "{\"c\":[50,1]}\n{\"c\":[50,"), "step order"},
        {"stream state short", replaced("[1,2,3,4]", "[1,2]"), "four words"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(eng::ReadReplay(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GhostFile, ReadsBackAndRefusesDamage)
{
    eng::GhostRun run;
    run.level = 4;
    run.bike = 1;
    run.timeLeft = 33.5f;
    run.parts = {{"Body[0]", {1.0f, 1.0f, 1.0f}}, {"Body[0]/Wheel[0]", {0.5f, 0.5f, 0.5f}}};
    // Poses lie in one flat list, sample by sample, with one pose for each part in turn. With two
    // parts, index 5 is sample 2, part 1, hence the x of 2 expected below. The inner count must
    // equal the number of parts.
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 2; ++p)
            run.poses.push_back(
                {{static_cast<float>(s), 0.5f, static_cast<float>(p)}, eng::Quat(1.0f, 0.0f, 0.0f, 0.0f)});
    const std::string text = eng::GhostStore::Write(run);
    std::string error;
    std::optional<eng::GhostRun> read = eng::GhostStore::Read(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->sampleCount(), 3u);
    EXPECT_EQ(read->parts[1].path, "Body[0]/Wheel[0]");
    EXPECT_FLOAT_EQ(read->poses[5].position.x, 2.0f);

    const std::string damaged[] = {
        text.substr(0, text.size() - 3),                   // cut short
        text.substr(0, text.find('\n') + 1),               // no samples
        "{\"ghost\":1}\n",                                 // header without parts
        text.substr(0, text.find('\n') + 1) + "[1,2,3]\n", // a sample of the wrong size
        std::string(eng::GhostStore::kMaxBytes + 1, ' '),  // over the cap
    };
    for (const std::string& bad : damaged)
    {
        // Cleared on each pass, so a message left by the previous text cannot satisfy the check
        // that a refusal gives a reason.
        error.clear();
        EXPECT_FALSE(eng::GhostStore::Read(bad, error)) << bad.substr(0, 80);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
