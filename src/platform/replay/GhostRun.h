#pragma once

#include "platform/math/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace eng
{

class DataFolder;

// The recorded poses of a run's bike and rider, part by part, sampled at a fixed interval of game
// time: what a ghost shows. Parts are named by their path below the bike's root ("Body/Fork[0]").
struct GhostRun
{
    struct Part
    {
        std::string path;
        Vec3 scale{1.0f};
    };
    struct Pose
    {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    int level = 0;
    int bike = 0;
    float timeLeft = 0.0f; // of the completed run: more is better
    float interval = 0.1f; // game seconds between samples
    std::vector<Part> parts;
    std::vector<Pose> poses; // sample after sample, parts.size() poses each

    size_t sampleCount() const { return parts.empty() ? 0 : poses.size() / parts.size(); }
};

// The best completed run of each level, one file per level in the data folder's "ghosts"
// folder, written atomically and never larger than kMaxBytes (a long run keeps fewer samples).
class GhostStore
{
public:
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr size_t kMaxParts = 64;

    explicit GhostStore(DataFolder& folder) : mFolder(folder) {}

    static std::string FileName(int level);
    // The stored best of `level`; nullopt when there is none, or (with a log line) when the file
    // is damaged or cut short, so the next completed run replaces it.
    std::optional<GhostRun> Load(int level) const;
    // Keeps `run` when it left more time than the stored best (or none is readable). True when
    // it was written.
    bool Offer(GhostRun run);

    static std::string Write(const GhostRun& run);
    static std::optional<GhostRun> Read(std::string_view text, std::string& error);

private:
    DataFolder& mFolder;
};

} // namespace eng
