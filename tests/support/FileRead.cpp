#include "tests/support/FileRead.h"

#include <algorithm>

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
        bytes.resize(static_cast<size_t>(std::max(0, pFile->Read(bytes.data(), static_cast<int>(bytes.size())))));
    }
    pFile->Release();
    return bytes;
}

}  // namespace test
