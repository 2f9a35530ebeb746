#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Harness.h"

ScratchDir::ScratchDir() {
    // A name that is already a valid 8.3 name, so that the program never shows the folder
    // by an alias numbered over whatever else lies in the temporary folder at the time.
    std::string pattern = (std::filesystem::temp_directory_path() / "kvXXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    Root = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

void ScratchDir::Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path path = std::filesystem::path(Root) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "could not write " << path;
}

std::optional<std::string> ScratchDir::Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(Root) / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
