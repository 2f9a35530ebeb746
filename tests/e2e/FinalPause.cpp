/*
 * Checks a run's last step: the pause text shows, Enter is sent, and the program must exit with
 * the expected status.
 */
#include "Harness.h"

::testing::AssertionResult EnterEndsTheProgram(KelvoTerminal& term, int exitCode) {
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    // Status is empty when no exit came in time, so it is tested before it is read.
    if (!status || !status->Exited || status->Code != exitCode) {
        return ::testing::AssertionFailure() << "no exit with status " << exitCode << " after Enter:\n"
                                             << term.ScreenText();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsAtPause(KelvoTerminal& term) {
    if (auto shown = term.WaitForScreenText(FinalPause); !shown) return shown;
    return EnterEndsTheProgram(term);
}
