/*
 * Gives each test a fresh folder under the system's temporary directory and deletes it with
 * everything in it when the object goes. File names passed in are relative to that folder, which
 * is kept both as a host path and in its DOS form. A failed setup or write is recorded as a test
 * failure without stopping the test. The two functions at the end drive the program through its
 * final pause and check how it exits.
 */
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Harness.h"
#include "LocalTime.h"

ScratchDir::ScratchDir() {
    // A name that is already a valid 8.3 name, so that the program shows the folder as the
    // host names it, upper-cased, and never by an alias.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvXXXXXX").string();
    // mkdtemp replaces the X's in place, so Root must be taken from pattern after the call.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    Root = pattern;
    Dos = "C:";
    // Builds the DOS form level by level: /tmp/kvAb12Cd becomes C:\TMP\KVAB12CD.
    for (const auto& part : std::filesystem::path(Root).relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name.size() > 8 || name.find('.') != std::string::npos) {
            ADD_FAILURE() << "the scratch folder " << Root << " would be aliased in DOS";
        }
        Dos += '\\';
        for (const char c : name) Dos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

void ScratchDir::Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path path = std::filesystem::path(Root) / name;
    // Lets name contain folders that do not exist yet.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "could not write " << path;
}

void ScratchDir::MakeDir(const std::string& name) const {
    std::filesystem::create_directories(std::filesystem::path(Root) / name);
}

void ScratchDir::Touch(const std::string& name, const std::tm& local) const {
    const std::time_t when = LocalSeconds(local);
    const utimbuf times{when, when};
    const std::string path = (std::filesystem::path(Root) / name).string();
    if (::utime(path.c_str(), &times) != 0) ADD_FAILURE() << "utime " << path << ": " << std::strerror(errno);
}

bool ScratchDir::Exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(Root) / name);
}

std::vector<std::string> ScratchDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root)) {
        std::string name = entry.path().filename().string();
        // A link is listed with its own target, as "lnk -> real/inner", without being followed.
        if (entry.is_symlink()) name += " -> " + std::filesystem::read_symlink(entry.path()).string();
        names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::ranges::sort(names);
    return names;
}

std::optional<std::string> ScratchDir::Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(Root) / name, std::ios::binary);
    // A file that cannot be opened gives nullopt, so it differs from an empty one.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult EnterEndsTheProgram(KelvoTerminal& term, int exitCode) {
    term.Send(Key::Enter);
    const auto status = term.WaitForExit();
    if (!status || !status->Exited || status->Code != exitCode) {
        return ::testing::AssertionFailure() << "no exit with status " << exitCode << " after Enter:\n"
                                             << term.ScreenText();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsAtPause(KelvoTerminal& term) {
    // Enter is sent only once the pause is showing, as an earlier prompt would take it instead.
    if (auto shown = term.WaitForScreenText(FinalPause); !shown) return shown;
    return EnterEndsTheProgram(term);
}
