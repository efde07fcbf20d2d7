// Pack files from arbitrary bytes: open the archive, then read every member from its middle and
// then whole. Every member listed is found by its name, and one that opens gives all it is asked
// for, in any order: damage shows on open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kxengine/PackFileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::OpenMemory(data, size, nullptr));
    if (!pPack)
        return 0;
    for (int i = 0; i < pPack->GetMemberCount(); ++i) {
        IFileObject* pFile = pPack->GetFile(pPack->GetMemberName(i));
        if (!pFile)
            __builtin_trap();
        if (pFile->Open("rb")) {
            const int nLength = pFile->GetLength();
            std::vector<uint8_t> bytes(static_cast<size_t>(nLength) + 1);
            const int nHalf = nLength / 2;
            if (!pFile->Seek(nHalf, 0))
                __builtin_trap();
            const int nTail = pFile->Read(bytes.data(), nLength - nHalf + 1);
            if (nTail != nLength - nHalf)
                __builtin_trap();
            pFile->Seek(0, 0);
            const int nWhole = pFile->Read(bytes.data(), static_cast<int>(bytes.size()));
            if (nWhole != nLength)
                __builtin_trap();
            pFile->Seek(-1, 2);
        }
        pFile->Release();
    }
    return 0;
}
