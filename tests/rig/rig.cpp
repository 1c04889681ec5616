// What ties the rig to GoogleTest: the box watcher runs for the whole test program, and a rig
// helper that cannot do its work fails the running test.
#include "rig.h"

#include <gtest/gtest.h>

namespace {

class RigEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        StartBoxWatcher();
        StartDebugMonitor();
    }
    void TearDown() override
    {
        StopDebugMonitor();
        StopBoxWatcher();
    }
};

const testing::Environment* const g_rigEnvironment = testing::AddGlobalTestEnvironment(new RigEnvironment);

} // namespace

void RigFailure(const std::string& what)
{
    ADD_FAILURE() << what;
}

void ExpectDiagnostic(const std::string& line, const std::string& input)
{
    const std::vector<std::string> expected = line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line};
    EXPECT_EQ(TakeDebugLines(), expected) << "diagnostic lines for " << input;
}
