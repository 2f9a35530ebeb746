// The program's command line and the run's one options value: parameters outside the
// command line are empty, and what the settings window chooses changes the value every
// reader holds, not a copy of it.
#include "platform/services/CommandLine.h"

#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

TEST(CommandLine, ParametersOutsideTheLineAreEmpty) {
    FreshMachine({.Params = {"notes.txt", "notes.out"}});
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), "notes.txt");
    EXPECT_EQ(ParamStr(2), "notes.out");
    for (const int index : {-1, 0, 3}) EXPECT_EQ(ParamStr(index), "") << index;
}

TEST(CommandLine, TheChoicesChangeTheOneValue) {
    FreshMachine({.Options = {.Form = TextForm::Unix, .Utf8 = true, .Preview = true}});
    // Held from before the choices, as each layer holds it.
    const RunOptions& held = TheRunOptions();
    ChooseJoinMode(true);
    ChooseUtf8Text(false);
    ChooseJoinFill(JoinFill::Greedy);
    ChooseLineFigures(60, 2);
    EXPECT_TRUE(held.Join);
    EXPECT_FALSE(held.Utf8);
    EXPECT_EQ(held.Fill, JoinFill::Greedy);
    EXPECT_EQ(held.LineLength, 60);
    EXPECT_EQ(held.IndentSize, 2);
    // What the window does not choose stays as the host made it.
    EXPECT_EQ(held.Form, TextForm::Unix);
    EXPECT_TRUE(held.Preview);
    EXPECT_EQ(&held, &TheRunOptions());
}

}  // namespace
