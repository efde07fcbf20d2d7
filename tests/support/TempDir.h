// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once
#include <filesystem>
#include <string>

namespace test {

class TempDir {
public:
    TempDir();
    // Under another folder than the system's temporary one.
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // Writes a file (folders made as needed) and returns its full path.
    std::string Write(const std::string& relPath, const std::string& bytes) const;
    std::string Read(const std::string& relPath) const;

private:
    std::filesystem::path m_path;
};

// Makes the folder current for the scope, and restores the old one.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();

private:
    std::filesystem::path m_old;
};

}  // namespace test
