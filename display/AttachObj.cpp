// Attached objects: magic sprites that ride on a creature view, timed on the world axis.
#include "display/AttachObj.h"

#include <algorithm>
#include <cmath>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "display/Ani.h"
#include "display/CreatureView.h"
#include "display/MapItemHost.h"
#include "engine/TimeAxis.h"

CAttachObj::CAttachObj(CCreatureView* pOwner)
    : m_lMagicId(0),
      m_lPalValue{0, 0, 0},
      m_lOwnerId(ATTACH_OWNER_NONE),
      m_lState(ATTACH_STATE_INTRO),
      m_lFrame(0),
      m_lFrameCount(0),
      m_ptOffset{0, 0},
      m_lCopyOrder{},
      m_lDrawOrder(0),
      m_ptAnchor{0, 0},
      m_pOwner(pOwner),
      m_lShakeID(0),
      m_lSoundID(0),
      m_bSoundLoop(0),
      m_lSoundHandle(-1),
      m_lAttPtCount(0),
      m_lAttPt{}
{
    // The view gets the address of this pointer so that it can clear it when it goes first, which
    // is why the owner is tested before each use. The destructor has to take the address back, or
    // the view would be left holding one inside a deleted object.
    if (m_pOwner)
        m_pOwner->AddWatch(&m_pOwner);
}

CAttachObj::~CAttachObj()
{
    if (m_pOwner)
        m_pOwner->RemoveWatch(&m_pOwner);
    m_Ani.Drop();
    Fun_StopSound(m_lSoundHandle);
}

bool CAttachObj::Create(const SViewMagicRecord& rec)
{
    const SViewMagicParams& p = rec.Params;
    if (p.lDelay <= 0)
        return false;
    m_lMagicId = MagicOfRecord(rec.lMagicId);
    m_ptAnchor = POINT{p.lAnchor[0], p.lAnchor[1]};
    m_ptOffset = POINT{p.lOffset[0], p.lOffset[1]};
    if (m_pOwner) {
        // The full height wins over the half.
        if (p.bAddCrtHeight)
            m_ptOffset.y += m_pOwner->GetCrtHeight();
        else if (p.bAddCrtHalfHeight)
            m_ptOffset.y += m_pOwner->GetCrtHalfHeight();
    }
    std::copy(std::begin(p.lPalValue), std::end(p.lPalValue), m_lPalValue);
    m_lShakeID = p.lShakeID;
    m_lSoundID = p.lSoundID;
    m_bSoundLoop = p.bSoundLoop;
    m_lDrawOrder = p.lDrawOrder;
    std::fill(std::begin(m_lCopyOrder), std::end(m_lCopyOrder), m_lDrawOrder);
    m_lOwnerId = rec.lOwnerId;
    // Bounded by the size of m_lAttPt: a record count of 12 copies 8 points, a negative one none.
    m_lAttPtCount = std::clamp<int32_t>(p.lAttPtCount, 0, MAX_ATT_PTS);
    std::copy(p.lAttPt, p.lAttPt + m_lAttPtCount, m_lAttPt);

    // GetSprite reads the magic id and palette shift, so both are set above. A failure here
    // returns before the timer, sound or shake starts.
    if (!GetSprite())
        return false;
    m_FrameTimer.Start(p.lDelay, "CAttachObj::Create");
    m_lState = ATTACH_STATE_INTRO;
    if (m_pOwner)
        m_lSoundHandle = Fun_PlaySound(m_lSoundID, m_bSoundLoop);
    // No shake record has values: the call stays so that a filled table would shake.
    if (m_lShakeID > 0)
        g_pMapItemHost->StartShake(g_ResLoader.GetShakeRecord(m_lShakeID));
    return true;
}

CAni* CAttachObj::GetSprite()
{
    if (m_Ani.IsHeld())
        return m_Ani.Get();
    CAni* pAni = m_Ani.Take(&CResLoader::GetMagicAni, m_lMagicId, m_lMagicId + RESKEY_MAGIC);
    if (!pAni)
        return nullptr;
    m_Palette.SetColors(pAni->GetPalette(), pAni->GetColorCount());
    // The shift is applied once, on the call that takes the sprite; three zeros skip it.
    if (m_lPalValue[0] != 0 || m_lPalValue[1] != 0 || m_lPalValue[2] != 0)
        m_Palette.ShiftHSL(m_lPalValue[0], m_lPalValue[1], m_lPalValue[2], true, CColor16(), 360);
    m_lFrameCount = pAni->GetFrameCount();
    return pAni;
}

int32_t CAttachObj::GetDrawOrder(int32_t lCopy)
{
    // A copy that does not exist is drawn in no pass.
    if (lCopy < 0 || lCopy >= MAX_COPIES)
        return -1;
    // Only the array size bounds this, so a copy past the copy count still has an order; Draw
    // skips it because GetCopyFrame gives -1.
    return m_lCopyOrder[lCopy];
}

void CAttachObj::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags, int32_t lCopy)
{
    CAni* pAni = m_Ani.Get();
    if (!pCanvas || !pAni)
        return;
    const int32_t lFrame = GetCopyFrame(lCopy);
    if (lFrame < 0)
        return;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(lFrame, ox, oy);
    // Anchor 200, frame offset 4, attach offset -10 and sprite anchor 32 give x = 162.
    const int32_t x = ptAnchor.x + ox + m_ptOffset.x - m_ptAnchor.x;
    const int32_t y = ptAnchor.y + oy + m_ptOffset.y - m_ptAnchor.y;
    const CColor16* pPalette = m_Palette.GetPalette(PAL_CHANGE_NONE);
    // With attack points the sprite is drawn once at each valid point, shifted by it, and not at
    // the plain position. If every listed point is out of range, nothing is drawn.
    if (m_lAttPtCount > 0 && m_pOwner) {
        for (int32_t k = 0; k < m_lAttPtCount; ++k) {
            // A creature has 8 attack points; the scripts may name more.
            if (m_lAttPt[k] < 0 || m_lAttPt[k] >= MAX_ATT_PTS)
                continue;
            const POINT pt = m_pOwner->GetAttPt(m_lAttPt[k]);
            pAni->Draw(pCanvas, x + pt.x, y + pt.y, lFrame, lFlags, pPalette, 0);
        }
        return;
    }
    pAni->Draw(pCanvas, x, y, lFrame, lFlags, pPalette, 0);
}

// --- CAttachObjEx

CAttachObjEx::CAttachObjEx(CCreatureView* pOwner)
    : CAttachObj(pOwner),
      m_lLoopTime(0),
      m_lLoopStart(0),
      m_lLoopEnd(0),
      m_lCopyCount(1),
      m_lNoShowFrame{-1, -1},
      m_lCopyFrame{},
      m_lLastFrame(0)
{
}

bool CAttachObjEx::Create(const SViewMagicRecord& rec)
{
    const SViewMagicParams& p = rec.Params;
    // The record numbers loop frames from 1 and the code from 0, so 3 to 8 becomes 2 to 7. A
    // record value of 0 becomes -1, which the check after the base Create catches.
    m_lLoopStart = p.lLoopIndex[0] - 1;
    m_lLoopEnd = p.lLoopIndex[1] - 1;
    m_lLoopTime = p.lLoopTime;
    m_lNoShowFrame[0] = p.lNoShowFrame[0];
    m_lNoShowFrame[1] = p.lNoShowFrame[1];
    m_lCopyCount = std::clamp<int32_t>(p.lLoopNum, 1, MAX_COPIES);
    m_lLastFrame = m_lFrame;
    if (!CAttachObj::Create(rec))
        return false;
    // Checked only now because the fallback needs the frame count, which the base Create reads
    // with the sprite. A missing, reversed or single-frame loop becomes the whole sprite: 0 to 11
    // for 12 frames.
    if (m_lLoopStart < 0 || m_lLoopStart >= m_lLoopEnd) {
        m_lLoopStart = 0;
        m_lLoopEnd = m_lFrameCount - 1;
    }
    return true;
}

int32_t CAttachObjEx::GetCopyFrame(int32_t lCopy) const
{
    if (lCopy < 0 || lCopy >= m_lCopyCount)
        return -1;
    return m_lCopyFrame[lCopy];
}

void CAttachObjEx::OnTimer(int)
{
    // Counted before the frame advances, so a loop of frames 2 to 4 with a count of 2 shows 2, 3,
    // 4 twice. The second pass already runs in the ending state, so it goes on to 5 instead of
    // back to 2. A count that starts at 0 or below never triggers the ending.
    if (m_lLoopTime > 0 && m_lFrame == m_lLoopStart) {
        if (--m_lLoopTime == 0)
            m_lState = ATTACH_STATE_ENDING;
    }
    switch (m_lState) {
    case ATTACH_STATE_INTRO:
        if (++m_lFrame >= m_lLoopStart)
            m_lState = ATTACH_STATE_LOOP;
        break;
    case ATTACH_STATE_LOOP:
        if (++m_lFrame > m_lLoopEnd)
            m_lFrame = m_lLoopStart;
        break;
    default:
        if (++m_lFrame >= m_lFrameCount && m_pOwner) {
            // The view releases this object: nothing may touch it after.
            m_pOwner->DetachObject(this);
            return;
        }
        break;
    }
    std::fill(std::begin(m_lCopyOrder), std::end(m_lCopyOrder), m_lDrawOrder);
    if (m_lFrame == m_lLastFrame)
        return;
    const int32_t lCount = std::max<int32_t>(1, m_lFrameCount);
    const int32_t lStep = lCount / m_lCopyCount;
    for (int32_t i = 0; i < m_lCopyCount; ++i) {
        // The half added per copy spreads the remainder of the division. With 12 frames and 3
        // copies the step is 4 and the shifts are 0, 4 and 9, so at frame 5 the copies show 5, 9
        // and 2.
        const int32_t lShift = static_cast<int32_t>(std::trunc(i * (lStep + 0.5)));
        m_lCopyFrame[i] = (m_lFrame + lShift) % lCount;
        // The upper bound is excluded: 3 and 6 cover frames 3, 4 and 5, and equal bounds such as
        // -1 and -1 cover none.
        if (m_lNoShowFrame[0] <= m_lCopyFrame[i] && m_lCopyFrame[i] < m_lNoShowFrame[1])
            m_lCopyOrder[i] = 0;
    }
    m_lLastFrame = m_lFrame;
}
