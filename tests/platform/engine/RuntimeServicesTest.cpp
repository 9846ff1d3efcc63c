#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace
{
std::vector<std::string> gJournal;

// A service whose destructor asks the runtime for another service, as a last write of
// preferences asks for the store.
template <int N>
struct AskingService
{
    explicit AskingService(Runtime& runtime) : mRuntime(runtime) { gJournal.push_back("made " + Name()); }
    ~AskingService()
    {
        gJournal.push_back("dropped " + Name());
        if constexpr (N == 1) mRuntime.Service<AskingService<2>>();
    }
    static std::string Name() { return "service" + std::to_string(N); }
    Runtime& mRuntime;
};
} // namespace

TEST(RuntimeServices, GoInReverseOrderAndOneAskedForInATeardownIsMadeAndDroppedInTurn)
{
    gJournal.clear();
    {
        Runtime runtime;
        runtime.Service<AskingService<1>>();
        runtime.Service<AskingService<2>>();
    }
    // Service 2 goes first; service 1's destructor asks for it again, so it is made anew and
    // dropped after, never while the list of services is being walked.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"made service1", "made service2", "dropped service2",
                                                  "dropped service1", "made service2", "dropped service2"}));
}
