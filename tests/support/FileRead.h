// Whole files, out of an engine file system (what the build packed) or off the host's disk
// (fonts, saves, pages and pictures a test or the game wrote).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class IFileSystem;

namespace test {

// Empty when the file is missing or does not open.
std::vector<uint8_t> ReadWhole(IFileSystem* pFs, const std::string& strName);

// Empty when the file is missing or does not open.
std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path);
std::string ReadHostText(const std::filesystem::path& path);

}  // namespace test
