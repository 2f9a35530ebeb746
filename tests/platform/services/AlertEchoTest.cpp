// An alert's message handed on for a run with no one at the screen: as it is shown, and
// naming the file whose failure it reports.
#include "platform/services/AlertEcho.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

TEST(AlertEcho, AFilesFailureNamesTheFileAndNothingIsHandedOnWithoutAnEcho) {
    FreshMachine();
    EchoAlert("DISK ERROR: File not found");  // nowhere to go: alerts are only shown

    std::vector<std::string> echoed;
    TheMachine().Settings.AlertEcho = [&](std::string_view message) { echoed.emplace_back(message); };
    EchoAlert("Line length must be 20 to 250");
    TheMachine().AlertFileName = "C:\\NOTES.OUT";
    EchoAlert("DISK ERROR: Disk full");
    EXPECT_EQ(echoed, (std::vector<std::string>{"Line length must be 20 to 250",
                                                "C:\\NOTES.OUT: DISK ERROR: Disk full"}));
}

}  // namespace
