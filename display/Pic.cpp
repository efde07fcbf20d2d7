/*
 * Opens a picture file and checks its head, then turns the rest into an engine bitmap and a
 * palette for drawing. Load keeps the file open and GetBitmap closes it only once the bitmap
 * stands, so a draw can retry a decode that failed earlier. Clear drops file, bitmap, palette and
 * head together; Load begins with it and the destructor relies on it.
 */
#include "display/Pic.h"

#include <algorithm>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/SpriteFile.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

CPic::~CPic()
{
    Clear();
}

uint32_t CPic::GetResSize()
{
    return m_Head.dwSize;
}

void CPic::Release()
{
    delete this;
}

void CPic::Clear()
{
    CloseSpriteFile(m_pFile);
    if (m_pBitmap)
        m_pBitmap->Release();
    m_pBitmap = nullptr;
    m_pPalette.reset();
    m_Head = SPicHead();
}

bool CPic::Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t)
{
    Clear();
    m_pFile = OpenSpriteFile(pFileSystem, szFileName, m_strFileName);
    if (!m_pFile)
        return false;
    const uint64_t nFileLength = SpriteFileLength(m_pFile);
    uint8_t head[PIC_HEAD_SIZE];
    const char* szWhy = "head cut short";
    // szWhy keeps its first text unless a whole head was read and accepted; from then on it is
    // CheckPicHead's answer, where null means the head holds.
    if (m_pFile->Read(head, sizeof(head)) == static_cast<int>(sizeof(head)) && ReadPicHead(head, 0, m_Head))
        szWhy = CheckPicHead(m_Head, nFileLength);
    if (szWhy) {
        LogRefusedFile("CPic", m_strFileName.c_str(), szWhy);
        Clear();
        return false;
    }
    GetBitmap();
    return true;
}

IBitmap* CPic::GetBitmap()
{
    if (m_pBitmap)
        return m_pBitmap;
    // Bitmaps are the engine's: a picture read with no engine loaded has none to go into.
    if (!m_pFile || !g_pCanvasMgr)
        return nullptr;
    // The head was checked against the file: it fits, and so does the palette.
    std::vector<uint8_t> bytes;
    // Load has already read past the head, so it is written again from m_Head in front of the
    // rest: the engine gets one block of dwSize bytes.
    WritePicHead(m_Head, bytes);
    bytes.resize(m_Head.dwSize);
    const int nRest = static_cast<int>(m_Head.dwSize - PIC_HEAD_SIZE);
    // The seek makes a retry start right behind the head, wherever the last attempt left the file.
    if (!m_pFile->Seek(static_cast<int>(PIC_HEAD_SIZE), 0)
        || m_pFile->Read(bytes.data() + PIC_HEAD_SIZE, nRest) != nRest) {
        KX_ERROR("CPic::GetBitmap(): read file failed!");
        return nullptr;
    }
    m_pPalette = std::make_unique<CColor16[]>(SPRITE_MAX_COLORS);
    InitSpritePalette(m_pPalette.get());
    ReadPalette(bytes, PIC_HEAD_SIZE, m_Head.byColors, m_pPalette.get());

    IBitmap* pBitmap = g_pCanvasMgr->CreatePalBitmap();
    if (!pBitmap)
        return nullptr;
    if (!pBitmap->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()))) {
        KX_ERROR("CPic::GetBitmap(): [%s] is not a picture", m_strFileName.c_str());
        pBitmap->Release();
        return nullptr;
    }
    pBitmap->SetPalette(PaletteWords(m_pPalette.get()), 0);
    // Stored only after the load succeeded: a failed attempt leaves it null, so the next call
    // starts over.
    m_pBitmap = pBitmap;
    CloseSpriteFile(m_pFile);
    return m_pBitmap;
}

IBitmap* CPic::Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lFlags, const CColor16* pPalette)
{
    IBitmap* pBitmap = pCanvas ? GetBitmap() : nullptr;
    if (!pBitmap)
        return nullptr;
    lFlags = SetDrawAlpha(pBitmap, 0, lFlags);
    pCanvas->DrawPalBitmap(x, y, pBitmap, PaletteWords(pPalette ? pPalette : m_pPalette.get()), lFlags);
    return pBitmap;
}
