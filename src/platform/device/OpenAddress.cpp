/*
 * Checks an address, then refuses it, only logs it in a headless run, or hands it to the opener
 * program. Whichever way it ends, the attempt is stored with its outcome, so the list keeps the
 * order of the calls.
 */
#include "platform/device/OpenAddress.h"

#include "platform/device/ChildProcess.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Settings.h"

#include <array>
#include <cctype>

namespace eng
{

const char* OpenOutcomeName(OpenOutcome outcome)
{
    switch (outcome)
    {
    case OpenOutcome::Opened:
        return "opened";
    case OpenOutcome::Refused:
        return "refused";
    case OpenOutcome::Headless:
        return "headless";
    case OpenOutcome::Failed:
        return "failed";
    }
    return "unknown";
}

// Both values are read once here; later changes to the settings do not reach this object.
OpenAddress::OpenAddress(Runtime& runtime)
    : mHeadless(runtime.options().headless),
      mOpener(runtime.settings().Has("/device/opener") ? runtime.settings().GetString("/device/opener")
                                                       : "xdg-open")
{
}

bool OpenAddress::IsAllowed(std::string_view address)
{
    static constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};
    for (std::string_view scheme : kSchemes)
    {
        // An address no longer than the scheme has nothing to open. This also keeps the index
        // below within bounds.
        if (address.size() <= scheme.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < scheme.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
        if (!matches) continue;
        for (char c : address)
        {
            unsigned char u = static_cast<unsigned char>(c);
            // Rejects space, the control codes below it and DEL anywhere in the address; bytes
            // above 0x7f pass.
            if (u <= 0x20 || u == 0x7f) return false;
        }
        return true;
    }
    return false;
}

OpenOutcome OpenAddress::Open(std::string_view address)
{
    OpenOutcome outcome = OpenOutcome::Opened;
    // The check comes before the headless test, so a headless run reports refusals just as a
    // normal one does.
    if (!IsAllowed(address))
    {
        outcome = OpenOutcome::Refused;
        Log::Warning("Open address refused (only http, https and market addresses open): '" +
                     std::string(address) + "'");
    }
    else if (mHeadless)
    {
        outcome = OpenOutcome::Headless;
        Log::Info("Open address (headless, nothing started): " + std::string(address));
    }
    else
    {
        std::string failure = child_process::SpawnDetached({mOpener, std::string(address)});
        if (failure.empty())
        {
            Log::Info("Open address: " + std::string(address));
        }
        else
        {
            outcome = OpenOutcome::Failed;
            Log::Error("Open address failed: " + failure);
        }
    }
    mAttempts.push_back({std::string(address), outcome});
    return outcome;
}

} // namespace eng
