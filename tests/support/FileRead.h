// Whole files out of an engine file system, for tests that check what the build packed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IFileSystem;

namespace test {

// Empty when the file is missing or does not open.
std::vector<uint8_t> ReadWhole(IFileSystem* pFs, const std::string& strName);

}  // namespace test
