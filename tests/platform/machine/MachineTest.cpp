#include "platform/machine/Machine.h"

#include <gtest/gtest.h>

namespace {

// The program reaching the machine before the host installed one is the host's fault, and
// says so, rather than running over a drive and a screen that nobody chose.
TEST(MachineDeathTest, ReachedBeforeOneIsInstalledItAbortsAndSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RemoveMachine();
    EXPECT_FALSE(MachineInstalled());
    EXPECT_DEATH(TheMachine(), "kelvo: the program reached the machine before the host installed one");
    InstallMachine(MachineConfig{});
    EXPECT_TRUE(MachineInstalled());
}

}  // namespace
