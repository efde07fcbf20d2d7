/*
 * Small helpers for opening, measuring and closing a sprite file, setting a frame's draw alpha and
 * releasing decoded frames.
 */
#include "display/SpriteFile.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

IFileObject* OpenSpriteFile(IFileSystem* pFileSystem, const char* szFileName, std::string& strName)
{
    if (!szFileName)
        return nullptr;
    strName = szFileName;
    if (!pFileSystem)
        return nullptr;
    IFileObject* pFile = pFileSystem->GetFile(szFileName);
    // CloseSpriteFile nulls the pointer through its reference, so a failed open returns null
    // below.
    if (pFile && !pFile->Open("rb"))
        CloseSpriteFile(pFile);
    return pFile;
}

void CloseSpriteFile(IFileObject*& pFile)
{
    if (pFile)
        pFile->Release();
    pFile = nullptr;
}

uint64_t SpriteFileLength(IFileObject* pFile)
{
    // A negative length cast directly would become a huge unsigned one and let every bounds check
    // pass.
    return static_cast<uint64_t>(std::max(pFile->GetLength(), 0));
}

int32_t SetDrawAlpha(IBitmap* pFrame, uint8_t byAlpha, int32_t lFlags)
{
    // Zero means no alpha was given; any other value replaces the caller's flags altogether.
    if (byAlpha != 0) {
        pFrame->SetAlpha(byAlpha);
        return DRAW_ALPHA_KEY;
    }
    if (lFlags & DRAW_ALPHA)
        pFrame->SetAlpha(SPRITE_BLEND_ALPHA);
    return lFlags;
}

void ReleaseSpriteFrames(std::vector<IBitmap*>& frames)
{
    for (IBitmap* pFrame : frames)
        if (pFrame)
            pFrame->Release();
    frames.clear();
}

void LogRefusedFile(const char* szReader, const char* szFileName, const char* szWhy)
{
    KX_ERROR("%s::Load: file [%s] refused: %s", szReader, szFileName, szWhy);
}
