#pragma once
// Length-prefixed strings: a length byte followed by the characters, with a declared
// capacity of at most 255, all that the one byte can count. Every text the program keeps
// has fixed storage of its own; assigning a longer value keeps its first characters, so a
// path, a title or a message is cut at its capacity and never written past it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A non-owning handle on a length-prefixed string of any capacity, so that an operation
// such as the line editor edits the caller's own string in place, with no copy.
class StrRef {
public:
    StrRef(uint8_t* bytes, uint8_t capacity) : Bytes(bytes), Cap(capacity) {}

    uint8_t Length() const { return Bytes[0]; }
    uint8_t Capacity() const { return Cap; }
    bool Empty() const { return Bytes[0] == 0; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Bytes + 1), Bytes[0]}; }
    // 1-based: byte 0 holds the length, the characters follow it.
    char At(std::size_t pos) const { return static_cast<char>(Bytes[pos]); }
    void Put(std::size_t pos, char c) { Bytes[pos] = static_cast<uint8_t>(c); }
    char* Chars() { return reinterpret_cast<char*>(Bytes + 1); }

    void Assign(std::string_view s) {
        const std::size_t n = std::min<std::size_t>(s.size(), Cap);
        std::copy_n(s.data(), n, Bytes + 1);
        Bytes[0] = static_cast<uint8_t>(n);
    }
    void Append(std::string_view s) {
        const std::size_t room = Cap - Bytes[0];
        const std::size_t n = std::min(s.size(), room);
        std::copy_n(s.data(), n, Bytes + 1 + Bytes[0]);
        Bytes[0] = static_cast<uint8_t>(Bytes[0] + n);
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    void SetLength(uint8_t n) { Bytes[0] = std::min(n, Cap); }
    void Clear() { Bytes[0] = 0; }

private:
    uint8_t* Bytes;
    uint8_t Cap;
};

template <std::size_t CapacityChars>
class PString {
    static_assert(CapacityChars >= 1 && CapacityChars <= 255);

public:
    static constexpr uint8_t MaxLength = CapacityChars;

    PString() = default;
    PString(std::string_view s) { Ref().Assign(s); }  // NOLINT: implicit, as any text is assigned
    PString& operator=(std::string_view s) {
        Ref().Assign(s);
        return *this;
    }
    template <std::size_t Other>
    PString(const PString<Other>& other) {  // NOLINT
        Ref().Assign(other.View());
    }
    template <std::size_t Other>
    PString& operator=(const PString<Other>& other) {
        Ref().Assign(other.View());
        return *this;
    }

    StrRef Ref() { return StrRef(Bytes.data(), CapacityChars); }
    uint8_t Length() const { return Bytes[0]; }
    bool Empty() const { return Bytes[0] == 0; }
    std::string_view View() const { return {reinterpret_cast<const char*>(Bytes.data() + 1), Bytes[0]}; }
    char At(std::size_t pos) const { return static_cast<char>(Bytes[pos]); }
    void Append(std::string_view s) { Ref().Append(s); }
    void Append(char c) { Ref().Append(c); }
    void Clear() { Bytes[0] = 0; }

    friend bool operator==(const PString& a, std::string_view b) { return a.View() == b; }

private:
    std::array<uint8_t, CapacityChars + 1> Bytes{};
};

// Capacities the program relies on.
using PathStr = PString<79>;
using TitleStr = PString<80>;
using MessageStr = PString<74>;
using DosTextStr = PString<40>;
using EntryNameStr = PString<12>;
using LongStr = PString<255>;
