/*
 * Loads a sprite whose frames are sorted into groups, with SPRITE_GROUPS_PER_ACTION groups in a
 * row forming one action. Load reads and checks the tables but makes no bitmaps; the first
 * GetFrame for an action reads that action's image block and makes its frames. The file therefore
 * stays open after loading. m_FrameRecs and m_Frames share one flat index across the groups, and
 * m_Actions marks the actions already made. Draw fetches the frame this way and, given an emitter,
 * also feeds it sample points taken from the frame.
 */
#include "display/AniGroup.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "display/Particle.h"
#include "display/SpriteFile.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

CAniGroup::CAniGroup() = default;

CAniGroup::~CAniGroup()
{
    Clear();
}

uint32_t CAniGroup::GetResSize()
{
    return m_Info.dwDataSize;
}

// Ends the object's life, so it must have been created with new, and the caller may not use the
// pointer afterwards.
void CAniGroup::Release()
{
    delete this;
}

// Drops frames, markers, tables and sample sets together, because they depend on each other: a
// marker points at a frame, and a sample set is built from the frames and the palette. Keeping one
// across a reload would tie it to the old file.
void CAniGroup::Clear()
{
    CloseSpriteFile(m_pFile);
    ReleaseSpriteFrames(m_Frames);
    m_Actions.clear();
    m_pPalette.reset();
    m_GroupRecs.clear();
    m_FrameRecs.clear();
    m_Info = SAniGroupInfo();
    m_dwImageOffset = 0;
    m_SampleSets.clear();
}

bool CAniGroup::Refuse(const char* szWhy)
{
    LogRefusedFile("CAniGroup", m_strFileName.c_str(), szWhy);
    Clear();
    return false;
}

bool CAniGroup::Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t dwKey)
{
    Clear();
    m_dwKey = dwKey;
    m_pFile = OpenSpriteFile(pFileSystem, szFileName, m_strFileName);
    if (!m_pFile)
        return false;
    const uint64_t nFileLength = SpriteFileLength(m_pFile);

    uint8_t headerBytes[SPRITE_HEADER_SIZE];
    SSpriteHeader header;
    if (m_pFile->Read(headerBytes, sizeof(headerBytes)) != static_cast<int>(sizeof(headerBytes))
        || !ReadSpriteHeader(headerBytes, 0, header))
        return Refuse("header cut short");
    // Has to come before the head is read: the image offset sets the size of that buffer, and one
    // smaller than the header would wrap the unsigned subtraction.
    if (const char* szWhy = CheckAniGroupImageOffset(header, nFileLength))
        return Refuse(szWhy);
    m_dwImageOffset = header.dwImageOffset;

    // Everything up to H, read in one go; offsets below are from the end of the header.
    std::vector<uint8_t> head(m_dwImageOffset - SPRITE_HEADER_SIZE);
    if (m_pFile->Read(head.data(), static_cast<int>(head.size())) != static_cast<int>(head.size()))
        return Refuse("head cut short");
    if (!ReadAniGroupInfo(head, 0, m_Info))
        return Refuse("head cut short");
    if (const char* szWhy = CheckAniGroupHead(header, m_Info))
        return Refuse(szWhy);

    if (AniGroupHasPalette(header)) {
        m_pPalette = std::make_unique<CColor16[]>(SPRITE_MAX_COLORS);
        InitSpritePalette(m_pPalette.get());
        if (!ReadPalette(head, ANIGROUP_INFO_SIZE, m_Info.wColors, m_pPalette.get()))
            return Refuse("palette cut short");
    }
    // The head check put both tables below H.
    const size_t nGroupAt = static_cast<size_t>(AniGroupRecOffset(header, m_Info)) - SPRITE_HEADER_SIZE;
    const size_t nFrameAt = static_cast<size_t>(AniGroupFrameRecOffset(header, m_Info)) - SPRITE_HEADER_SIZE;
    m_GroupRecs.resize(m_Info.dwGroups);
    for (size_t i = 0; i < m_GroupRecs.size(); ++i) {
        if (!ReadAniGroupRec(head, nGroupAt + i * ANIGROUP_REC_SIZE, m_GroupRecs[i]))
            return Refuse("group records cut short");
    }
    m_FrameRecs.resize(m_Info.dwFrames);
    for (size_t i = 0; i < m_FrameRecs.size(); ++i) {
        if (!ReadAniFrameRec(head, nFrameAt + i * ANI_FRAME_REC_SIZE, m_FrameRecs[i]))
            return Refuse("frame records cut short");
    }
    // Run once both tables are complete, since it weighs groups, frames and file length together.
    // FindFrame and LoadAction index and slice by these values without testing them again.
    if (const char* szWhy = CheckAniGroupTables(header, m_GroupRecs, m_FrameRecs, nFileLength))
        return Refuse(szWhy);

    // Both lists start with null entries: a null frame has not been made, and a null action has
    // not been fully loaded.
    m_Frames.assign(m_FrameRecs.size(), nullptr);
    m_Actions.assign(m_GroupRecs.size() / SPRITE_GROUPS_PER_ACTION, nullptr);
    return true;
}

int32_t CAniGroup::GetGroupFrameCount(int32_t lGroup) const
{
    if (lGroup < 0 || static_cast<size_t>(lGroup) >= m_GroupRecs.size())
        return 0;
    return static_cast<int32_t>(m_GroupRecs[static_cast<size_t>(lGroup)].dwFrames);
}

// Turns a group and an index within it into a frame record, or null when either is out of range. A
// group's frames lie next to each other in the flat table: with dwFirstFrame 12, index 3 is record
// 15.
const SAniFrameRec* CAniGroup::FindFrame(int32_t lGroup, int32_t lIndex) const
{
    if (lGroup < 0 || static_cast<size_t>(lGroup) >= m_GroupRecs.size() || lIndex < 0)
        return nullptr;
    const SAniGroupRec& group = m_GroupRecs[static_cast<size_t>(lGroup)];
    if (static_cast<uint32_t>(lIndex) >= group.dwFrames)
        return nullptr;
    return &m_FrameRecs[size_t{group.dwFirstFrame} + static_cast<size_t>(lIndex)];
}

// The offset counts from the start of the image data, not of the file. Unlike CAni, a successful
// read leaves the file open, because other actions are still to be read from it.
bool CAniGroup::GetData(uint8_t* pBuffer, uint32_t dwOffset, uint32_t dwLength)
{
    // The tables were checked against the file at load, so these fit.
    const uint64_t nAt = uint64_t{m_dwImageOffset} + dwOffset;
    if (m_pFile && nAt <= static_cast<uint64_t>(INT32_MAX) && dwLength <= static_cast<uint32_t>(INT32_MAX)
        && m_pFile->Seek(static_cast<int>(nAt), 0)
        && m_pFile->Read(pBuffer, static_cast<int>(dwLength)) == static_cast<int>(dwLength))
        return true;
    KX_ERROR("CAniGroup::GetData(): read ani group file [%s] failed!",
             m_pFile ? m_pFile->GetName() : m_strFileName.c_str());
    return false;
}

// Makes the frames of one action from a single read. The marker is set at the very end, so when a
// bitmap cannot be created the action stays unmarked, and the next GetFrame comes back here to
// fill the slots still empty.
bool CAniGroup::LoadAction(size_t nAction)
{
    // Frames are the engine's bitmaps: with no engine loaded there are none to make.
    if (!g_pCanvasMgr)
        return false;
    const size_t nFirstGroup = nAction * SPRITE_GROUPS_PER_ACTION;
    const uint32_t dwBase = m_GroupRecs[nFirstGroup].dwOffset;
    const uint64_t nSize = AniGroupActionSize(m_GroupRecs, m_FrameRecs, nAction);
    std::vector<uint8_t> block(static_cast<size_t>(nSize));
    if (!GetData(block.data(), dwBase, static_cast<uint32_t>(nSize)))
        return false;

    IBitmap* pMarker = nullptr;
    for (size_t g = nFirstGroup; g < nFirstGroup + SPRITE_GROUPS_PER_ACTION; ++g) {
        const SAniGroupRec& group = m_GroupRecs[g];
        for (uint32_t i = 0; i < group.dwFrames; ++i) {
            const size_t nFrame = size_t{group.dwFirstFrame} + i;
            // Frames made by an earlier, failed try are kept.
            if (!m_Frames[nFrame]) {
                IBitmap* pFrame = g_pCanvasMgr->CreatePalBitmap();
                if (!pFrame)
                    return false;
                m_Frames[nFrame] = pFrame;
                const SAniFrameRec& rec = m_FrameRecs[nFrame];
                // Frame offsets count from their group, and group offsets from the image data,
                // while the block starts at the action's first group. With that group at 1000 and
                // this one at 1600, a frame at offset 50 lies at 1600 - 1000 + 50 = 650 in the
                // block.
                const size_t nAt = size_t{group.dwOffset - dwBase} + rec.dwOffset;
                if (!pFrame->LoadFromMemory(block.data() + nAt, static_cast<int>(rec.dwSize)))
                    KX_ERROR("CAniGroup::GetFrame: frame %d of group %d in [%s] is not a frame image",
                             static_cast<int>(i), static_cast<int>(g), m_strFileName.c_str());
                if (m_pPalette)
                    pFrame->SetPalette(PaletteWords(m_pPalette.get()), 0);
            }
            if (!pMarker)
                pMarker = m_Frames[nFrame];
        }
    }
    // The first frame found serves as the marker; just its being non-null matters. An action
    // without frames would get no marker, but GetFrame never asks for one, as FindFrame has
    // already returned null.
    m_Actions[nAction] = pMarker;
    return pMarker != nullptr;
}

IBitmap* CAniGroup::GetFrame(int32_t lGroup, int32_t lIndex)
{
    const SAniFrameRec* pRec = FindFrame(lGroup, lIndex);
    if (!pRec)
        return nullptr;
    const size_t nAction = static_cast<size_t>(lGroup) / SPRITE_GROUPS_PER_ACTION;
    if (!m_Actions[nAction] && !LoadAction(nAction))
        return nullptr;
    // The record's distance from the start of its table is the flat index, which is also the
    // frame's slot.
    return m_Frames[static_cast<size_t>(pRec - m_FrameRecs.data())];
}

void CAniGroup::GetFrameOffset(int32_t lGroup, int32_t lIndex, int32_t& x, int32_t& y) const
{
    if (const SAniFrameRec* pRec = FindFrame(lGroup, lIndex)) {
        x = pRec->wX;
        y = pRec->wY;
    }
}

// Reads the record and loads no image. Out of range gives 0, where CAni falls back to frame 0.
int32_t CAniGroup::GetFrameWidth(int32_t lGroup, int32_t lIndex) const
{
    const SAniFrameRec* pRec = FindFrame(lGroup, lIndex);
    return pRec ? pRec->wWidth : 0;
}

int32_t CAniGroup::GetFrameHeight(int32_t lGroup, int32_t lIndex) const
{
    const SAniFrameRec* pRec = FindFrame(lGroup, lIndex);
    return pRec ? pRec->wHeight : 0;
}

// Sample sets are kept per pair of steps, so emitters with the same steps share one. The pair is
// packed into a key: steps 2 and 3 give 2 * 65536 + 3 = 131075. pRec must point into m_FrameRecs,
// and its frame should have been made by GetFrame before, as Draw does.
const std::vector<uint32_t>* CAniGroup::GetSamplePoints(const CParticleEmitter& emitter, const SAniFrameRec* pRec)
{
    int32_t lXStep = 0, lYStep = 0;
    emitter.GetSampleStep(lXStep, lYStep);
    const uint32_t dwKey = static_cast<uint32_t>(lXStep) * 65536 + static_cast<uint32_t>(lYStep);
    std::unique_ptr<CParticleSampleSet>& pSet = m_SampleSets[dwKey];
    if (!pSet) {
        pSet = std::make_unique<CParticleSampleSet>(lXStep, lYStep);
        // A frame the first pass could not sample is tried again when it is drawn.
        pSet->BuildSampleSet(m_Frames, m_pPalette.get());
    }
    // The set is built once, when frames of other actions may still be null, so the current bitmap
    // is passed along with its index.
    const size_t nFrame = static_cast<size_t>(pRec - m_FrameRecs.data());
    return pSet->GetPoints(nFrame, m_Frames[nFrame], m_pPalette.get());
}

void CAniGroup::Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lGroup, int32_t lIndex, int32_t lFlags,
                     uint8_t byAlpha, const CColor16* pPalette, CParticleEmitter* pEmitter)
{
    IBitmap* pFrame = pCanvas ? GetFrame(lGroup, lIndex) : nullptr;
    if (!pFrame)
        return;
    // With an emitter the part's alpha comes from it and the caller's byAlpha is not used.
    if (pEmitter)
        byAlpha = pEmitter->GetPartAlpha();
    lFlags = SetDrawAlpha(pFrame, byAlpha, lFlags);
    if (!pPalette)
        pPalette = m_pPalette.get();
    // Each particle draws at its own fading alpha, whatever the part's.
    if (pEmitter) {
        // Particles are drawn before the frame, so the frame covers them where they overlap. Step
        // comes before Spawn, so points added in this draw are first stepped in the next one.
        // Without sample points the emitter is left as it is and just the frame is drawn.
        if (const std::vector<uint32_t>* pPoints = GetSamplePoints(*pEmitter, FindFrame(lGroup, lIndex))) {
            pEmitter->Step();
            pEmitter->Spawn(*pPoints, x, y);
            pEmitter->Draw(pCanvas);
        }
    }
    pCanvas->DrawPalBitmap(x, y, pFrame, PaletteWords(pPalette), lFlags);
}
