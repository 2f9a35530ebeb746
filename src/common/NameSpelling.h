#pragma once
// A name made after another, as a default output is made after its input: the other's base
// as that name spells it, and an extension of the new name's own written in the case the
// other's letters show. Only A..Z and a..z have a case, as in DOS.

#include <string>
#include <string_view>

// Everything before the name's last dot; the whole name when it has none.
constexpr std::string_view NameBase(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The case of a text's letters: none, all upper, or some lower.
enum class LetterCase { None, Upper, Lower };

constexpr LetterCase LetterCaseOf(std::string_view text) {
    bool upper = false;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') return LetterCase::Lower;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    return upper ? LetterCase::Upper : LetterCase::None;
}

// Whether a name made after name writes its extension in upper case. The letters of name's
// extension decide, or, where it has none, those of its base: upper case only when they
// are all upper case (BSD.TXT, README); the host's custom, lower case, everywhere else
// (Notes.txt, notes, a mixed Notes.Txt, a 2024.123 without letters).
constexpr bool ExtensionInUpperCase(std::string_view name) {
    const std::string_view base = NameBase(name);
    const std::string_view ext =
        base.size() == name.size() ? std::string_view() : name.substr(base.size() + 1);
    const LetterCase extCase = LetterCaseOf(ext);
    return (extCase == LetterCase::None ? LetterCaseOf(base) : extCase) == LetterCase::Upper;
}

static_assert(ExtensionInUpperCase("BSD.TXT") && ExtensionInUpperCase("README") &&
              ExtensionInUpperCase("notes.TXT"));
static_assert(!ExtensionInUpperCase("Notes.txt") && !ExtensionInUpperCase("Notes.Txt") &&
              !ExtensionInUpperCase("notes") && !ExtensionInUpperCase("2024.123"));

// The name a file made after model takes: model's base as model spells it, then ext (its
// dot included) in the case ExtensionInUpperCase gives.
std::string SpelledAfter(std::string_view model, std::string_view ext);
