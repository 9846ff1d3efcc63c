#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

enum class OpenOutcome
{
    Opened,   // handed to the desktop opener
    Refused,  // not an http(s) or store address
    Headless, // accepted, but a headless run never starts a program
    Failed,   // accepted, but the opener could not be started
};
const char* OpenOutcomeName(OpenOutcome outcome);

// Opens an address in the system browser or store, as Application.OpenURL does on the phone.
// Only http://, https:// and market:// addresses are accepted; they are handed to the desktop
// opener (setting /device/opener, default "xdg-open") as one argument, never through a shell.
// Every attempt is recorded for the automation driver.
class OpenAddress
{
public:
    struct Attempt
    {
        std::string address;
        OpenOutcome outcome = OpenOutcome::Refused;
    };

    explicit OpenAddress(Runtime& runtime);

    // True for an http(s) or market address with something after the scheme and no spaces or
    // control characters.
    static bool IsAllowed(std::string_view address);

    OpenOutcome Open(std::string_view address);
    const std::vector<Attempt>& attempts() const { return mAttempts; }

private:
    bool mHeadless = true;
    std::string mOpener;
    std::vector<Attempt> mAttempts;
};

} // namespace eng
