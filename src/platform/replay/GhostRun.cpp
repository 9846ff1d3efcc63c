/*
 * Keeps recorded runs as text, one JSON value per line: a header object, then one flat array of
 * numbers per sample. Offer compares a run with the stored best of its level and, if it left more
 * time, writes it, thinned by HalveSamples until the text fits the size cap. Load goes the other
 * way through Read, which checks the shape of each line before taking values from it, so a damaged
 * file counts as no stored run.
 */
#include "platform/replay/GhostRun.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace eng
{

namespace
{

using Json = nlohmann::json;

// A missing field arrives here as JSON null and fails the number test. So does a NaN or infinity
// from the writer, because the JSON library prints those as null.
bool Finite(const Json& value)
{
    return value.is_number() && std::isfinite(value.get<double>());
}

// Does no checking of its own: Read calls it only after Finite has accepted the element.
float Number(const Json& list, size_t index)
{
    return list[index].get<float>();
}

// The "ghost" number marks the format, and Read refuses any other value. timeLeft is not rounded
// as the poses are, so Offer later compares against the exact time of the stored run.
std::string Header(const GhostRun& run)
{
    Json parts = Json::array();
    for (const GhostRun::Part& part : run.parts)
        parts.push_back({{"path", part.path}, {"scale", {part.scale.x, part.scale.y, part.scale.z}}});
    return Json{{"ghost", 1},
                {"level", run.level},
                {"bike", run.bike},
                {"timeLeft", run.timeLeft},
                {"interval", run.interval},
                {"parts", parts}}
        .dump();
}

std::string SampleLine(const GhostRun& run, size_t sample)
{
    Json values = Json::array();
    for (size_t p = 0; p < run.parts.size(); ++p)
    {
        const GhostRun::Pose& pose = run.poses[sample * run.parts.size() + p];
        // Millimetres and four decimals of a unit quaternion are finer than a ghost shows; rounded
        // as doubles they print short (a float widened to double prints all its binary digits).
        for (float v : {pose.position.x, pose.position.y, pose.position.z})
            values.push_back(std::round(static_cast<double>(v) * 1e3) / 1e3);
        for (float v : {pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w})
            values.push_back(std::round(static_cast<double>(v) * 1e4) / 1e4);
    }
    return values.dump();
}

// Every other sample goes, and the interval doubles: the same run at half the detail.
void HalveSamples(GhostRun& run)
{
    // Five samples become samples 0, 2 and 4. The old sample 4 at 0.1 s each is the new sample 2
    // at 0.2 s each, still at 0.4 s. With an even count the last sample goes, and the run ends one
    // old interval earlier.
    const size_t parts = run.parts.size();
    std::vector<GhostRun::Pose> kept;
    for (size_t s = 0; s < run.sampleCount(); s += 2)
        kept.insert(kept.end(), run.poses.begin() + static_cast<std::ptrdiff_t>(s * parts),
                    run.poses.begin() + static_cast<std::ptrdiff_t>((s + 1) * parts));
    run.poses = std::move(kept);
    run.interval *= 2.0f;
}

} // namespace

std::string GhostStore::FileName(int level)
{
    return fmt::format("ghosts/level-{}.ghost", level);
}

std::string GhostStore::Write(const GhostRun& run)
{
    std::string out = Header(run) + '\n';
    for (size_t s = 0; s < run.sampleCount(); ++s)
        out += SampleLine(run, s) + '\n';
    return out;
}

std::optional<GhostRun> GhostStore::Read(std::string_view text, std::string& error)
{
    if (text.size() > kMaxBytes)
    {
        error = "larger than the size cap";
        return std::nullopt;
    }
    GhostRun run;
    size_t start = 0;
    size_t line = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        ++line;
        // Write ends each line with a newline, so a last line without one was cut, even if what is
        // left of it would still parse.
        if (end == std::string_view::npos)
        {
            error = fmt::format("line {} is cut short", line);
            return std::nullopt;
        }
        // With exceptions off, bad JSON gives a discarded value, which is neither object nor array
        // and so fails the tests below.
        Json parsed = Json::parse(text.substr(start, end - start), nullptr, false);
        start = end + 1;
        if (line == 1)
        {
            // The order matters: the object test comes before the lookups, and each field is known
            // to exist before its type is asked. The interval is compared after narrowing to
            // float, so 1e-60, which becomes zero there, is refused; playback divides by it.
            if (!parsed.is_object() || parsed.value("ghost", 0) != 1 || !parsed.contains("parts") ||
                !parsed["parts"].is_array() || parsed["parts"].empty() ||
                parsed["parts"].size() > kMaxParts || !parsed.contains("level") ||
                !parsed["level"].is_number_integer() || !parsed.contains("bike") ||
                !parsed["bike"].is_number_integer() || !Finite(parsed.value("timeLeft", Json())) ||
                !Finite(parsed.value("interval", Json())) || !(parsed["interval"].get<float>() > 0.0f))
            {
                error = "the header is damaged";
                return std::nullopt;
            }
            run.level = parsed["level"].get<int>();
            run.bike = parsed["bike"].get<int>();
            run.timeLeft = parsed["timeLeft"].get<float>();
            run.interval = parsed["interval"].get<float>();
            for (const Json& part : parsed["parts"])
            {
                const Json scale = part.is_object() ? part.value("scale", Json()) : Json();
                if (!part.is_object() || !part.contains("path") || !part["path"].is_string() ||
                    !scale.is_array() || scale.size() != 3 || !Finite(scale[0]) || !Finite(scale[1]) ||
                    !Finite(scale[2]))
                {
                    error = "a part is damaged";
                    return std::nullopt;
                }
                run.parts.push_back({part["path"].get<std::string>(),
                                     {Number(scale, 0), Number(scale, 1), Number(scale, 2)}});
            }
            continue;
        }
        // Each part takes seven numbers, three of position and four of rotation, so two parts need
        // exactly 14.
        if (!parsed.is_array() || parsed.size() != run.parts.size() * 7)
        {
            error = fmt::format("sample line {} is damaged", line);
            return std::nullopt;
        }
        for (size_t p = 0; p < run.parts.size(); ++p)
        {
            for (size_t v = 0; v < 7; ++v)
                if (!Finite(parsed[p * 7 + v]))
                {
                    error = fmt::format("sample line {} holds a value that is not a number", line);
                    return std::nullopt;
                }
            const size_t b = p * 7;
            // SampleLine stores the rotation as x, y, z, w, while Quat takes w first, hence b + 6
            // before b + 3.
            run.poses.push_back({{Number(parsed, b), Number(parsed, b + 1), Number(parsed, b + 2)},
                                 Quat(Number(parsed, b + 6), Number(parsed, b + 3), Number(parsed, b + 4),
                                      Number(parsed, b + 5))});
        }
    }
    if (line == 0 || run.sampleCount() == 0)
    {
        error = "it holds no samples";
        return std::nullopt;
    }
    return run;
}

std::optional<GhostRun> GhostStore::Load(int level) const
{
    std::optional<std::string> text = mFolder.ReadText(FileName(level));
    if (!text) return std::nullopt;
    std::string error;
    std::optional<GhostRun> run = Read(*text, error);
    if (!run)
        Log::Warning(fmt::format("Ghost: '{}' is ignored ({}); the next completed run replaces it",
                                 FileName(level), error));
    else if (run->level != level)
    {
        Log::Warning(fmt::format("Ghost: '{}' holds level {}; ignored", FileName(level), run->level));
        return std::nullopt;
    }
    return run;
}

bool GhostStore::Offer(GhostRun run)
{
    // A NaN time must stop here: its comparison with the stored best is false, so it would replace
    // any run.
    if (run.parts.empty() || run.sampleCount() == 0 || !std::isfinite(run.timeLeft)) return false;
    // A tie keeps the stored run. A damaged file loads as nullopt, so the offered run then wins
    // whatever its time.
    if (std::optional<GhostRun> best = Load(run.level); best && best->timeLeft >= run.timeLeft) return false;
    std::string text = Write(run);
    // Each pass rebuilds the text from about half the samples (5, 3, 2, 1), so the loop ends at
    // one sample at the latest. If even that is too large, nothing is written and the old file
    // stays.
    while (text.size() > kMaxBytes && run.sampleCount() > 1)
    {
        HalveSamples(run);
        text = Write(run);
    }
    if (text.size() > kMaxBytes) return false;
    return mFolder.WriteText(FileName(run.level), text);
}

} // namespace eng
