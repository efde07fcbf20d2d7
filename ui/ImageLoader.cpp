#include "ui/ImageLoader.h"

#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"

CImageLoader* CImageLoader::Get()
{
    static CImageLoader* s_pLoader = new CImageLoader;
    return s_pLoader;
}

namespace {

bool ReadAll(IFileSystem* pFileSystem, const char* szName, std::vector<uint8_t>& bytes)
{
    IFileObject* pFile = pFileSystem ? pFileSystem->GetFile(szName) : nullptr;
    if (!pFile)
        return false;
    bool bOk = pFile->Open("rb");
    const int nLength = bOk ? pFile->GetLength() : 0;
    bOk = bOk && nLength > 0;
    if (bOk) {
        bytes.resize(static_cast<size_t>(nLength));
        bOk = pFile->Read(bytes.data(), nLength) == nLength;
    }
    pFile->Release();
    return bOk;
}

}  // namespace

IBitmap* CImageLoader::Load(const char* szName)
{
    if (!szName || !*szName)
        return nullptr;
    auto it = m_Images.find(szName);
    if (it != m_Images.end()) {
        ++it->second.nRef;
        return it->second.pBitmap;
    }
    std::vector<uint8_t> bytes;
    if (!g_pCanvasMgr || !ReadAll(g_pFileSystem[FS_UI], szName, bytes))
        return nullptr;
    IBitmap* pBitmap = g_pCanvasMgr->CreateAlphaBitmap();
    if (!pBitmap)
        return nullptr;
    if (!pBitmap->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()))) {
        pBitmap->Release();
        return nullptr;
    }
    m_Images.emplace(szName, SEntry{pBitmap, 1});
    return pBitmap;
}

void CImageLoader::Release(IBitmap* pBitmap)
{
    if (!pBitmap)
        return;
    for (auto it = m_Images.begin(); it != m_Images.end(); ++it) {
        if (it->second.pBitmap != pBitmap)
            continue;
        if (--it->second.nRef <= 0) {
            pBitmap->Release();
            m_Images.erase(it);
        }
        return;
    }
}

IBitmap* Fun_LoadUIImage(const char* szName)
{
    return CImageLoader::Get()->Load(szName);
}

void Fun_ReleaseUIImage(IBitmap* pBitmap)
{
    CImageLoader::Get()->Release(pBitmap);
}
