// An output with no room left, in a filter run: a full standard output (here /dev/full) and
// a file on a full disk (here a file-size limit) tell the user the same, name the output,
// and fail the run, in either text form.

#include <string>
#include <string_view>

#include "Harness.h"

namespace {

// More than the largest block, so that the output's writes meet the full disk while the
// input is still streaming, and not only at the close.
std::string LongText(std::string_view lineEnd) {
    std::string text;
    while (text.size() < 300 * 1024) {
        text += "Words enough to fill a few lines of the output when they are joined";
        text += lineEnd;
    }
    return text;
}

TEST(FullOutput, AFullStandardOutputIsToldAsAFullDiskIs) {
    struct Case {
        const char* Name;
        std::string_view LineEnd;
        bool Standard;  // the output is standard output on /dev/full, else a file on a full disk
    };
    const Case cases[] = {
        {"DOS text to standard output", "\r\n", true},
        {"DOS text to a file", "\r\n", false},
        {"LF-only text to standard output", "\n", true},
        {"LF-only text to a file", "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDir dir;
        KelvoRun run{.Args = {"-w", "30", "-"}, .WorkingDir = dir.Path()};
        // The file as DOS names it, the standard output by its "-".
        std::string name = "kelvo: -";
        if (c.Standard) {
            run.StdoutTo = "/dev/full";
        } else {
            run.Args.push_back("out.txt");
            run.FileSizeLimitBytes = 64 * 1024;
            name = "\\OUT.TXT";
        }
        const ScriptedResult result = RunScripted(run, LongText(c.LineEnd));
        ASSERT_TRUE(result.Status.has_value());
        EXPECT_TRUE(result.Status->Exited && result.Status->Code == 1) << result.Errors;
        const std::string told = name + ": DISK ERROR: Write error (disk full?)\n";
        const std::size_t at = result.Errors.find(told);
        ASSERT_NE(at, std::string::npos) << result.Errors;
        EXPECT_EQ(result.Errors.find('\n'), at + told.size() - 1) << "the first line: " << result.Errors;
        EXPECT_EQ(result.Errors.find(told, at + told.size()), std::string::npos)
            << "told once: " << result.Errors;
    }
}

}  // namespace
