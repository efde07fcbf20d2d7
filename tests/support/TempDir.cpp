/*
 * Makes uniquely named folders for tests and moves the process into a folder for a scope. Creating
 * or entering a folder throws on failure, while both destructors take an error code and ignore it.
 */
#include "tests/support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace test {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent)
{
    std::random_device rd;
    for (;;) {
        auto name = "corvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
        m_path = parent / name;
        // False means the name already exists, so another random number is tried; a missing parent
        // throws instead of looping.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Owner rights come back first, since a test may have made this folder read-only and its
    // entries couldn't then be removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& relPath, const std::string& bytes) const
{
    auto full = m_path / relPath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TempDir::Read(const std::string& relPath) const
{
    // A file that can't be opened reads as an empty string.
    std::ifstream in(m_path / relPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : m_old(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
}

}  // namespace test
