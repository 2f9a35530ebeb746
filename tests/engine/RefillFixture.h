/*
 * Holds sample texts as compile-time string views over literals, so they own nothing and stay
 * valid for the whole run, and several test sources can include the header without clashing
 * definitions. No expected output is kept beside them. The exact bytes are the data: leading
 * blanks, tabs, doubled blanks and line breaks all matter, so reindenting or reformatting a
 * literal changes the input. Each text closes with LF, so none ends in an unfinished line, and a
 * user that needs CR LF has to convert first.
 */
#pragma once
// Hard-wrapped text of the kinds the refill meets: a licence-like text wrapped at 72 columns
// with numbered and bulleted clauses and indented first lines, and a mail reply with nested
// quotes; and a UTF-8 letter with accented Latin, Greek, wide CJK, combining marks and a
// zero-width joiner. Lines end with LF alone.

#include <string_view>

// The margins differ on purpose: the opening paragraph indents only its first line, clause 1 hangs
// its second line by three blanks, and clause 3) runs on at column 1, straight below a bullet with
// no empty line between. The + item is a single line of 81 columns, while the last list item
// breaks at about 25.
inline constexpr std::string_view WrappedLicence = R"(TERMS FOR SHARING THIS WORK

    Anyone who receives a copy of this work may use it, study how it is
made, change it and pass it on, on the terms below. These terms are meant
to keep the work open to everyone who comes after, and they apply to every
copy, changed or not.

1. Copies. You may make and hand out copies of the work in any medium,
   provided that each copy carries these terms, a notice that names the
   people who made it, and no promise that the work is fit for any task.

2. Changes. You may change the work, or take part of it into a work of
   your own, and hand out the result, provided that you also:
   - mark the files you changed and the date of each change;
   - keep every notice of the people who made the work;
   * offer the changed form on the same terms as the first.
3) Keeping the terms. Whoever hands the work on may not add terms that
take from the next holder what these terms give.

  + A short clause on its own line that is longer than the line length asked for.
- a list item whose lines
  go on below it with the
  same hang as a second line

NO WARRANTY. The work comes as it is, without a promise of any kind, and
no one who made it or handed it on is to answer for any harm that comes
of its use, as far as the law allows.
)";

// Quote depth changes without an empty line: "> >" is followed directly by "> >>", one level
// deeper and spelled without the inner blank. A bare ">" is an empty line inside the quote.
inline constexpr std::string_view WrappedMail = R"(Hello again,

On Monday you wrote:
> I tried the new build on the long report and it came out
> with short lines all over the place, a word or two each,
> which is not what I asked for.
>
> > Did you give it the width? The old one took
> > the width from the first line.
> >> No, and I think that is the trouble.
>
>   An indented line in the quote
>   that runs on.
> - a quoted list item
> - and one more that is long enough to need a second line of its own here

Thanks,
  the team
)";

// The literal is split after some escapes because a hex escape takes in every hex digit that
// follows: \xa9 before "crite" would be read as \xa9c, too large for a char. Keep those splits
// when editing. Bytes and columns differ here: a CJK character has three bytes and two columns, e
// with a combining accent three bytes and one column.
inline constexpr std::string_view Utf8Letter =
    "Ch\xc3\xa8re amie, voil\xc3\xa0 enfin la lettre que je t'avais promise\n"
    "depuis l'\xc3\xa9t\xc3\xa9 dernier, \xc3\xa9"
    "crite \xc3\xa0 la main puis recopi\xc3\xa9"
    "e.\n"
    "\n"
    "> \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 \xcf\x83\xce\xb5 \xcf\x8c\xce\xbb\xce\xbf\xcf\x85\xcf\x82, "
    "\xce\xb1\xcf\x85\xcf\x84\xcf\x8c \xce\xb5\xce\xaf\xce\xbd\xce\xb1\xce\xb9 \xce\xad\xce\xbd\xce\xb1 \xce\xba\xce\xb5\xce\xaf\xce\xbc\xce\xb5\xce\xbd\xce\xbf\n"
    "> \xcf\x83\xcf\x84\xce\xb1 \xce\xb5\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac \xcf\x80\xce\xbf\xcf\x85 \xcf\x83\xcf\x80\xce\xac\xce\xb5\xce\xb9 \xcf\x83\xce\xb5 \xce\xb3\xcf\x81\xce\xb1\xce\xbc\xce\xbc\xce\xad\xcf\x82.\n"
    "\n"
    "- \xe6\xbc\xa2\xe5\xad\x97\xe3\x81\xa8\xe3\x81\x8b\xe3\x81\xaa\xe3\x81\xae\xe6\x96\x87\xe7\xab\xa0\xe3\x81\xaf"
    "\xe5\xb9\x85\xe3\x81\x8c\xe4\xba\x8c\xe5\x88\x97\xe3\x81\xa7\xe6\x95\xb0\xe3\x81\x88\xe3\x82\x89\xe3\x82\x8c\xe3\x82\x8b\xe3\x80\x82\n"
    "- e\xcc\x81t\xcc\x88"
    "e\xcc\x81 with combining marks, a fam\xe2\x80\x8dily joined by a zero-width joiner\n"
    "- bytes that are no UTF-8: \xff\xfe, a cut \xe6\xbc, a lone \x80 and an overlong \xc0\xaf here\n"
    "  and a second line for the item\n";

// A shell script's comment block, a program's block and line comments, a Markdown README
// with a heading, a fenced code block, a table and a rule, and a mail reply with quotes and
// a signature, as developers reformat them; with two blanks behind its sentences, as older
// texts have them.
inline constexpr std::string_view ShellComments = R"(#!/bin/sh
# Backs up the site to the remote host.  Run it from cron, once a night,
# with the name of the site as its one argument; it keeps seven copies
# and removes the oldest.
#
#   SITE   the folder under ~/projects to copy
#
set -eu
## Settings
# The remote host and the folder there.
	# A comment indented with a tab, wrapped by hand at a short length
	# that runs on.
remote=backup.example.org
)";

// The declaration follows the /// line directly, so joining the two would turn code into comment.
// That /// line has 88 columns.
inline constexpr std::string_view CodeComments = R"(/*
 * The ring buffer keeps the last samples of each channel.  A reader takes
 * them in order; a writer that finds the buffer full drops the oldest.
 *
 * - len: the number of samples held
 * - cap: the buffer's size
 */
struct ring {
    int len;  /* samples held */
    int cap;
};

// Returns the sample at i, counted from the oldest one, or -1 when
// the buffer holds fewer than i + 1 samples; never blocks.
/// Doc comments of three slashes are comments too, and this one is long enough to wrap.
int ring_at(const struct ring *r, int i);
)";

// The empty line above the dashes matters, since directly below text they would make it a heading.
// The address near the end is one word of 88 characters with no blank to break at.
inline constexpr std::string_view MarkdownReadme = R"(# Site tools

Scripts that build the site and copy it to the host.  Each one reads its
settings from `site.ini` in the folder it runs in.

## Installing

Copy the scripts to a folder on your PATH:

```ini
[site]
local  = ~/projects/site
	remote = backup.example.org:/srv/site
```

| Script   | What it does               |
|----------|----------------------------|
| build.sh | builds the site into out/  |

---

Questions go to the list, see https://lists.example.org/mailman/listinfo/site-tools-users-and-developers-announcements for the archive.
)";

// The blank behind the two dashes belongs to the signature separator by mail convention, so an
// editor that strips trailing blanks would change this input.
inline constexpr std::string_view MailWithSignature = R"(Hi Sam,

> Could you send the numbers for March?  The board meets on Friday and
> wants them before then.
>> Last month's came late.

Here they are, in the sheet attached.  The totals are on the second tab,
and the notes on the third.

Best,
Ann

-- 
Ann Example, Accounts
https://example.org/accounts
)";
