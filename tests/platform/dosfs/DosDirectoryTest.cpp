// One host directory as DOS sees it: each entry's 8.3 name or alias, kept for the run
// whatever neighbours come and go, the names that would share one told apart by age, and
// the entry a listed name opens.
#include <string>
#include <vector>

#include "DosTestFiles.h"

// An alias comes from its own host name alone: a neighbour with the same first letters that
// appears, in this run or before the next, or goes, leaves it naming the same file.
TEST_F(DosFilesTest, AnAliasNamesOneFileWhateverNeighboursComeAndGo) {
    using Listing = std::vector<std::string>;
    Root.Write("longfilenameB.txt", "b");
    EXPECT_EQ(Names("*.*"), Listing({"LONG~W2U.TXT"}));
    Root.Write("longfilenameA.txt", "a");
    EXPECT_EQ(ReadDos("LONG~W2U.TXT"), "b");
    Boot();
    EXPECT_EQ(ReadDos("LONG~W2U.TXT"), "b");
    EXPECT_EQ(Names("*.*"), Listing({"LONG~DNV.TXT", "LONG~W2U.TXT"}));
    ASSERT_EQ(::unlink(Root.Host("longfilenameA.txt").c_str()), 0);
    Boot();
    EXPECT_EQ(Names("*.*"), Listing({"LONG~W2U.TXT"}));
}

// Only two names that ask for one alias are told apart: "report 311.txt" and "report
// 451.txt" both ask for REPO~U5Q.TXT, and the one made first keeps it in every run, so a
// newcomer never takes the alias of a file that had it.
TEST_F(DosFilesTest, OfTwoNamesThatAskForOneAliasTheOneMadeFirstHasIt) {
    using Listing = std::vector<std::string>;
    Root.Write("report 451.txt", "451");
    EXPECT_EQ(Names("*.*"), Listing({"REPO~U5Q.TXT"}));
    // The newcomer, which sorts first, takes its own next choice.
    Root.WriteBornAfter("report 451.txt", "report 311.txt", "311");
    EXPECT_EQ(Names("*.*"), Listing({"REPO~9HY.TXT", "REPO~U5Q.TXT"}));
    EXPECT_EQ(ReadDos("REPO~U5Q.TXT"), "451");
    // A fresh run, which remembers nothing, tells them apart the same way.
    Boot();
    EXPECT_EQ(Names("*.*"), Listing({"REPO~9HY.TXT", "REPO~U5Q.TXT"}));
    EXPECT_EQ(ReadDos("REPO~U5Q.TXT"), "451");
    EXPECT_EQ(ReadDos("REPO~9HY.TXT"), "311");
    // A host name that stands as that 8.3 name has it before any alias.
    Root.Write("REPO~U5Q.TXT", "real");
    Boot();
    EXPECT_EQ(Names("*.*"), Listing({"REPO~U5Q.TXT", "REPO~9HY.TXT", "REPO~W5L.TXT"}));
    EXPECT_EQ(ReadDos("REPO~U5Q.TXT"), "real");
}

TEST_F(DosFilesTest, ANameAListingShowedOpensThatEntryEvenWhenANewHostNameEqualsIt) {
    Root.Write("o", "lower");
    EXPECT_EQ(Names("*.*"), std::vector<std::string>({"O"}));
    Root.Write("O", "upper");
    EXPECT_EQ(ReadDos("O"), "lower");
    EXPECT_EQ(ReadDos("O~4YA"), "upper");
    EXPECT_EQ(ReadDos("o"), "lower");  // the whole host name, exactly
    EXPECT_TRUE(DosNamesSameFile("O", "o"));
}
