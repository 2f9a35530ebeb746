/*
 * Checks that PString cuts text at its capacity and that a StrRef changes the very string it came
 * from.
 */
#include "common/PString.h"

#include <gtest/gtest.h>

TEST(PString, AssignmentKeepsTheFirstCharactersUpToTheCapacity) {
    PString<5> s("abcdefgh");
    EXPECT_EQ(s.View(), "abcde");
    s = "xy";
    EXPECT_EQ(s.View(), "xy");
    // Two characters stand already, so only three of these four fit.
    s.Append("1234");
    EXPECT_EQ(s.View(), "xy123");
    PString<3> shorter = s;
    EXPECT_EQ(shorter.View(), "xy1");
}

TEST(PString, RefEditsTheVariableInPlaceWithOneBasedPositions) {
    PathStr name("notes.txt");
    StrRef ref = name.Ref();
    EXPECT_EQ(ref.Capacity(), 79);
    EXPECT_EQ(ref.At(1), 'n');
    ref.Put(1, 'N');
    ref.SetLength(5);
    EXPECT_EQ(name.View(), "Notes");
    ref.Clear();
    EXPECT_TRUE(name.Empty());
}
