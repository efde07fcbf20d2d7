/*
 * Reads a file to its end into memory, an engine file by its stated length and a host file through
 * stream iterators.
 */
#include "tests/support/FileRead.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/FileSystem.h"

namespace test {

std::vector<uint8_t> ReadWhole(IFileSystem* pFs, const std::string& strName)
{
    std::vector<uint8_t> bytes;
    IFileObject* pFile = pFs ? pFs->GetFile(strName.c_str()) : nullptr;
    if (!pFile)
        return bytes;
    if (pFile->Open("rb") && pFile->GetLength() > 0) {
        bytes.resize(static_cast<size_t>(pFile->GetLength()));
        // Trims to what was read: a short read leaves no zero tail, a negative result gives an
        // empty vector.
        bytes.resize(static_cast<size_t>(std::max(0, pFile->Read(bytes.data(), static_cast<int>(bytes.size())))));
    }
    pFile->Release();
    return bytes;
}

std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as stored.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadHostText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test
