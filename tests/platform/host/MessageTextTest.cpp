// A value the user gave, inside a message on standard error: one line that a terminal only
// prints, whatever the value holds.
#include "platform/host/MessageText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(MessageText, WhatWouldActOnTheTerminalIsEscaped) {
    struct Case {
        std::string Given;
        std::string Shown;
    };
    const Case cases[] = {
        {"xterm-256color", "xterm-256color"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // letters kept
        {"a\nb\rc\td\\e", "a\\nb\\rc\\td\\\\e"},
        {"\x1b[2J", "\\x1B[2J"},  // ESC would start a sequence
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7F", "\\x7F"},
        {"\xC2\x85", "\\xC2\\x85"},  // the C1 controls: a line end
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},            // a sequence's start, as ESC [
        {"\xC2\x9F", "\\xC2\\x9F"},  // the last of them
        {"\xC2\xA0", "\xC2\xA0"},    // a no-break space is no control
        {"\xFF"
         "a",
         "\\xFFa"},                           // bytes that are no UTF-8, one at a time
        {"\xE2\x82", "\\xE2\\x82"},           // a sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        EXPECT_EQ(EscapedForMessage(c.Given), c.Shown);
    }
}

}  // namespace
