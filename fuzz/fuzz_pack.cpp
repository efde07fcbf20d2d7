// Pack files from arbitrary bytes: open the archive, then read every member whole.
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
            std::vector<uint8_t> bytes(static_cast<size_t>(pFile->GetLength()) + 1);
            if (pFile->Read(bytes.data(), static_cast<int>(bytes.size())) != pFile->GetLength())
                __builtin_trap();
            pFile->Seek(-1, 2);
        }
        pFile->Release();
    }
    return 0;
}
