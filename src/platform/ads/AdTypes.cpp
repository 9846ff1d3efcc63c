/*
 * Converts ad kinds and results to lower-case names and back. The reverse lookups compare against
 * the forward functions, so the spelling lives in one place, but a new enumerator needs both a
 * case and an entry in the candidate list.
 */
#include "platform/ads/AdTypes.h"

namespace eng
{

const char* AdKindName(AdKind kind)
{
    switch (kind)
    {
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::Banner:
        return "banner";
    }
    return "interstitial";
}

// The match is exact and case-sensitive; when it fails, `kind` keeps the caller's value.
bool AdKindFromName(std::string_view name, AdKind& kind)
{
    for (AdKind candidate : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner})
    {
        if (name == AdKindName(candidate))
        {
            kind = candidate;
            return true;
        }
    }
    return false;
}

const char* AdResultName(AdResult result)
{
    switch (result)
    {
    case AdResult::Finished:
        return "finished";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Failed:
        return "failed";
    }
    return "failed";
}

bool AdResultFromName(std::string_view name, AdResult& result)
{
    for (AdResult candidate : {AdResult::Finished, AdResult::Skipped, AdResult::Failed})
    {
        if (name == AdResultName(candidate))
        {
            result = candidate;
            return true;
        }
    }
    return false;
}

} // namespace eng
