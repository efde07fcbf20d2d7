/*
 * Reads a sprite file front to back and turns it into engine bitmaps that the draw methods put on
 * a canvas. Load takes the header, info, optional palette and frame records in file order,
 * checking the head and the records before it relies on them, then calls GetFrame(0), which makes
 * the whole set of bitmaps at once. m_FrameRecs and m_Frames share one index, and sizes and
 * offsets come from the records alone, so they work without bitmaps. The draw methods differ in
 * how they treat the index and the alpha, and meet in DrawFrame.
 */
#include "display/Ani.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "display/SpriteFile.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

namespace {

// Reads from the file's current position, so successive calls walk through the file. The limit is
// there because Read takes its length as an int; a short read counts as failure.
bool ReadExactly(IFileObject* pFile, uint64_t nBytes, std::vector<uint8_t>& out)
{
    if (nBytes > static_cast<uint64_t>(INT32_MAX))
        return false;
    out.resize(static_cast<size_t>(nBytes));
    return pFile->Read(out.data(), static_cast<int>(nBytes)) == static_cast<int>(nBytes);
}

}  // namespace

CAni::~CAni()
{
    Clear();
}

uint32_t CAni::GetResSize()
{
    return m_Info.dwDataSize;
}

// Ends the object's life, so it must have been created with new, and the caller may not use the
// pointer afterwards.
void CAni::Release()
{
    delete this;
}

// Brings the sprite back to the unloaded state, for a reload, a refusal or destruction. The key,
// kind and file name are left alone; Refuse can therefore be followed by a message that still
// names the file.
void CAni::Clear()
{
    CloseSpriteFile(m_pFile);
    ReleaseSpriteFrames(m_Frames);
    m_pPalette.reset();
    m_FrameRecs.clear();
    m_Info = SAniInfo();
    m_lMinX = m_lMinY = 9999;
}

// Logs first, then drops whatever was read so far, so a half-read file leaves no records behind.
// Returns false so that Load can hand the result straight on.
bool CAni::Refuse(const char* szWhy)
{
    LogRefusedFile("CAni", m_strFileName.c_str(), szWhy);
    Clear();
    return false;
}

bool CAni::Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t dwKey, int32_t lKind)
{
    Clear();
    m_dwKey = dwKey;
    m_lKind = lKind;
    m_pFile = OpenSpriteFile(pFileSystem, szFileName, m_strFileName);
    if (!m_pFile)
        return false;
    const uint64_t nFileLength = SpriteFileLength(m_pFile);

    std::vector<uint8_t> head;
    SSpriteHeader header;
    if (!ReadExactly(m_pFile, SPRITE_HEADER_SIZE + ANI_INFO_SIZE, head) || !ReadSpriteHeader(head, 0, header)
        || !ReadAniInfo(head, SPRITE_HEADER_SIZE, m_Info))
        return Refuse("head cut short");
    if (const char* szWhy = CheckAniHead(header, m_Info, nFileLength))
        return Refuse(szWhy);

    if (AniHasPalette(header)) {
        std::vector<uint8_t> colors;
        // The table has room for SPRITE_MAX_COLORS entries whatever the file gives, and is
        // initialised first because the file may supply fewer. Each colour takes two bytes in the
        // file, so 16 colours are a read of 32 bytes.
        m_pPalette = std::make_unique<CColor16[]>(SPRITE_MAX_COLORS);
        InitSpritePalette(m_pPalette.get());
        if (!ReadExactly(m_pFile, 2ull * m_Info.wColors, colors)
            || !ReadPalette(colors, 0, m_Info.wColors, m_pPalette.get()))
            return Refuse("palette cut short");
    }

    std::vector<uint8_t> recs;
    if (!ReadExactly(m_pFile, ANI_FRAME_REC_SIZE * uint64_t{m_Info.dwFrames}, recs))
        return Refuse("frame records cut short");
    m_FrameRecs.resize(m_Info.dwFrames);
    for (size_t i = 0; i < m_FrameRecs.size(); ++i) {
        if (!ReadAniFrameRec(recs, i * ANI_FRAME_REC_SIZE, m_FrameRecs[i]))
            return Refuse("frame records cut short");
    }
    if (const char* szWhy = CheckAniFrames(m_Info, m_FrameRecs))
        return Refuse(szWhy);

    // Finds the smallest x and y over the frames, each on its own: they may come from different
    // frames. GetFrameOffsetFromMin measures from this corner.
    for (const SAniFrameRec& rec : m_FrameRecs) {
        m_lMinX = std::min<int32_t>(m_lMinX, rec.wX);
        m_lMinY = std::min<int32_t>(m_lMinY, rec.wY);
    }
    // Frames are made now; a failure here leaves a sprite that draws nothing.
    GetFrame(0);
    return true;
}

// Works once per load, since a successful read closes the file; GetFrame keeps the bitmaps and has
// no need to ask again. The buffer must hold at least dwDataSize bytes, and dwLength is used for
// that test, not as the amount to read.
bool CAni::GetData(uint8_t* pBuffer, uint32_t dwLength)
{
    if (dwLength < m_Info.dwDataSize || !m_pFile)
        return false;
    const uint64_t nAt = AniImageOffset(m_Info);
    const int nSize = static_cast<int>(m_Info.dwDataSize);
    if (nAt <= static_cast<uint64_t>(INT32_MAX) && m_pFile->Seek(static_cast<int>(nAt), 0)
        && m_pFile->Read(pBuffer, nSize) == nSize) {
        CloseSpriteFile(m_pFile);
        return true;
    }
    KX_ERROR("CAni::GetData: read file [%s] failed!", m_pFile->GetName());
    return false;
}

IBitmap* CAni::GetFrame(int32_t lIndex)
{
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_FrameRecs.size())
        return nullptr;
    // An empty list means no block has been read yet. If the engine is absent or the read fails,
    // the list stays empty and a later call tries again; once it is filled, calls just look up the
    // slot.
    if (m_Frames.empty()) {
        // Frames are the engine's bitmaps: with no engine loaded there are none to make.
        if (!g_pCanvasMgr)
            return nullptr;
        std::vector<uint8_t> block(m_Info.dwDataSize);
        if (!GetData(block.data(), m_Info.dwDataSize))
            return nullptr;
        m_Frames.assign(m_FrameRecs.size(), nullptr);
        for (size_t i = 0; i < m_FrameRecs.size(); ++i) {
            IBitmap* pFrame = g_pCanvasMgr->CreatePalBitmap();
            if (!pFrame)
                return nullptr;
            m_Frames[i] = pFrame;
            const SAniFrameRec& rec = m_FrameRecs[i];
            // The records were checked against the block at load.
            if (!pFrame->LoadFromMemory(block.data() + rec.dwOffset, static_cast<int>(rec.dwSize)))
                KX_ERROR("CAni::GetFrame: frame %d of [%s] is not a frame image", static_cast<int>(i),
                         m_strFileName.c_str());
            if (m_pPalette)
                pFrame->SetPalette(PaletteWords(m_pPalette.get()), 0);
        }
    }
    return m_Frames[static_cast<size_t>(lIndex)];
}

int32_t CAni::GetFrameWidth(int32_t lIndex) const
{
    if (m_FrameRecs.empty())
        return 0;
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_FrameRecs.size())
        lIndex = 0;
    return m_FrameRecs[static_cast<size_t>(lIndex)].wWidth;
}

int32_t CAni::GetFrameHeight(int32_t lIndex) const
{
    if (m_FrameRecs.empty())
        return 0;
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_FrameRecs.size())
        lIndex = 0;
    return m_FrameRecs[static_cast<size_t>(lIndex)].wHeight;
}

void CAni::GetFrameOffset(int32_t lIndex, int32_t& x, int32_t& y) const
{
    if (lIndex < 0 || static_cast<size_t>(lIndex) >= m_FrameRecs.size())
        return;
    x = m_FrameRecs[static_cast<size_t>(lIndex)].wX;
    y = m_FrameRecs[static_cast<size_t>(lIndex)].wY;
}

// Gives a position within the box that the frames share, so an animation keeps its place as frames
// change. With x offsets 10, 4 and 7 the smallest is 4; index 5 wraps to 5 % 3 = 2 and gives 7 - 4
// = 3. A negative index or an empty sprite leaves x and y untouched.
void CAni::GetFrameOffsetFromMin(int32_t lIndex, int32_t& x, int32_t& y) const
{
    if (lIndex < 0 || m_FrameRecs.empty())
        return;
    const SAniFrameRec& rec = m_FrameRecs[static_cast<size_t>(lIndex) % m_FrameRecs.size()];
    x = rec.wX - m_lMinX;
    y = rec.wY - m_lMinY;
}

void CAni::DrawFrame(ICanvas* pCanvas, int32_t x, int32_t y, IBitmap* pFrame, int32_t lFlags,
                     const CColor16* pPalette)
{
    if (!pPalette)
        pPalette = m_pPalette.get();
    pCanvas->DrawPalBitmap(x, y, pFrame, PaletteWords(pPalette), lFlags);
}

void CAni::Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags, const CColor16* pPalette,
                int32_t)
{
    IBitmap* pFrame = pCanvas ? GetFrame(lIndex) : nullptr;
    if (!pFrame)
        return;
    lFlags = SetDrawAlpha(pFrame, 0, lFlags);
    DrawFrame(pCanvas, x, y, pFrame, lFlags, pPalette);
}

void CAni::DrawAlpha(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags,
                     const CColor16* pPalette, uint8_t byAlpha)
{
    if (lIndex < 0 || m_FrameRecs.empty() || !pCanvas)
        return;
    IBitmap* pFrame = GetFrame(static_cast<int32_t>(static_cast<size_t>(lIndex) % m_FrameRecs.size()));
    if (!pFrame)
        return;
    if (lFlags & DRAW_ALPHA) {
        // Full alpha needs no blending, so the flags are cleared altogether, including others the
        // caller passed. Without DRAW_ALPHA the flags go through unchanged and byAlpha is ignored.
        if (byAlpha == 255)
            lFlags = 0;
        else
            pFrame->SetAlpha(byAlpha);
    }
    DrawFrame(pCanvas, x, y, pFrame, lFlags, pPalette);
}

void CAni::DrawEx(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lIndex, int32_t lFlags, uint8_t byAlpha,
                  const CColor16* pPalette, int32_t)
{
    IBitmap* pFrame = pCanvas ? GetFrame(lIndex) : nullptr;
    if (!pFrame)
        return;
    lFlags = SetDrawAlpha(pFrame, byAlpha, lFlags);
    DrawFrame(pCanvas, x, y, pFrame, lFlags, pPalette);
}
