/*
 * Shows things on the map through magic effects instead of a picture of their own. The article
 * owns a body and a top magic, made together in OnCreateItem; AddToMap starts a timer whose ticks
 * set a throw height, and ThrownPoint lifts both magics by it in Draw and DrawOver. The magic
 * holder is driven by OnCommand, which keeps repeating magics in slots and remembers one to play
 * when ReleaseRes runs. Both classes give their magics back in ReleaseRes, which their destructors
 * call again.
 */
#include "display/StaticObjArticle.h"

#include "common/EngineGlobals.h"
#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "engine/TimeAxis.h"

namespace {

constexpr int32_t ARTICLE_LAYER = 10;
constexpr int32_t DRAW_KEYED = 4;

bool Overlaps(const RECT& a, const RECT& b)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CMagicLife* MakeLife(int32_t lMagicId)
{
    CMagicLife* pMagic = new CMagicLife;
    if (!pMagic->Create(lMagicId)) {
        pMagic->Release();
        return nullptr;
    }
    return pMagic;
}

}  // namespace

// --- CStaticObjArticle

CStaticObjArticle::CStaticObjArticle()
    : m_pBodyMagic(nullptr), m_pTopMagic(nullptr), m_lThrowHeight(0), m_lThrowStep(0)
{
    SetLayerValue(ARTICLE_LAYER);
}

CStaticObjArticle::~CStaticObjArticle()
{
    CStaticObjArticle::ReleaseRes();
}

bool CStaticObjArticle::OnCreateItem(const void*, int32_t)
{
    ReleaseMagics();
    m_pBodyMagic = MakeLife(BODY_MAGIC);
    // Both magics or neither: the second is not tried when the first fails, and a lone one is
    // given back below.
    m_pTopMagic = m_pBodyMagic ? MakeLife(TOP_MAGIC) : nullptr;
    if (!m_pBodyMagic || !m_pTopMagic) {
        ReleaseMagics();
        return false;
    }
    m_pTopMagic->SetRepeat(true);
    m_pTopMagic->AddToTimerAxis();
    return true;
}

void CStaticObjArticle::ReleaseMagics()
{
    if (m_pBodyMagic)
        m_pBodyMagic->Release();
    if (m_pTopMagic)
        m_pTopMagic->Release();
    m_pBodyMagic = nullptr;
    m_pTopMagic = nullptr;
}

bool CStaticObjArticle::AddToMap(const POINT& ptTile)
{
    // Already placed: returning here keeps a second call from restarting the throw.
    if (m_bInMap)
        return true;
    if (!CMapItem::AddToMap(ptTile))
        return false;
    m_ThrowTimer.Start(THROW_PERIOD, "CStaticObjArticle::CreateThrowAni");
    m_lThrowStep = 0;
    return true;
}

void CStaticObjArticle::StopThrow()
{
    m_ThrowTimer.Stop();
    m_lThrowHeight = 0;
}

void CStaticObjArticle::OnTimer(int)
{
    // A parabola over 20 steps, peaking at 59 pixels.
    const float fK = -0.6f;
    const double dStep = m_lThrowStep;
    // Step 10 gives just under 60, because -0.6f is slightly below -0.6, and the cast cuts it to
    // 59; step 1 gives 11.4, so 11.
    m_lThrowHeight = static_cast<int32_t>((dStep * fK + 12.0) * dStep);
    ++m_lThrowStep;
    // The 20th tick ends the throw: StopThrow puts the height back to 0, replacing the 11 just
    // computed for step 19.
    if (m_lThrowStep >= THROW_STEPS)
        StopThrow();
}

POINT CStaticObjArticle::ThrownPoint(const POINT& ptAnchor) const
{
    return POINT{ptAnchor.x + m_ptTileOffset.x + m_ptDrawOffset.x,
                 ptAnchor.y + m_ptTileOffset.y + m_ptDrawOffset.y - m_lThrowHeight};
}

void CStaticObjArticle::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    // Drawn at the plain anchor, without the throw height, so it stays on the ground while the
    // body rises.
    if (!m_bTop && g_pCommonMagic[1])
        g_pCommonMagic[1]->Draw(pCanvas, ptAnchor, DRAW_KEYED);
    if (m_pBodyMagic)
        m_pBodyMagic->Draw(pCanvas, ThrownPoint(ptAnchor), DRAW_KEYED);
}

void CStaticObjArticle::DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    if (m_pTopMagic)
        m_pTopMagic->Draw(pCanvas, ThrownPoint(ptAnchor), DRAW_KEYED);
}

RECT& CStaticObjArticle::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    if (m_pBodyMagic)
        m_pBodyMagic->GetRect(rcOut);
    return rcOut;
}

bool CStaticObjArticle::HitTest(const RECT& rcHit)
{
    RECT rc;
    return Overlaps(rcHit, GetRect(rc));
}

int32_t CStaticObjArticle::OnCommand(int32_t lCmd, intptr_t, intptr_t)
{
    switch (lCmd) {
    case CMD_STOP_THROW:
        StopThrow();
        return TRUE;
    case CMD_PLAY_BODY:
        if (!m_pBodyMagic)
            return FALSE;
        m_pBodyMagic->AddToTimerAxis();
        m_pBodyMagic->SetRepeat(true);
        return TRUE;
    default:
        return FALSE;
    }
}

void CStaticObjArticle::ReleaseRes()
{
    CStaticObj::ReleaseRes();
    ReleaseMagics();
    m_ThrowTimer.Stop();
}

// --- CStaticObjMagic

CStaticObjMagic::CStaticObjMagic() : m_lCloseMagic(0), m_pMagic{nullptr, nullptr, nullptr} {}

CStaticObjMagic::~CStaticObjMagic()
{
    CStaticObjMagic::ReleaseRes();
}

bool CStaticObjMagic::OnCreateItem(const void*, int32_t)
{
    return true;
}

int32_t CStaticObjMagic::OnCommand(int32_t lCmd, intptr_t lKind, intptr_t lMagicId)
{
    // Refused until the holder has a tile: one coordinate above 0 is enough, so (0, 5) passes and
    // (0, 0) does not.
    if (lCmd != CMD_MAGIC || (m_ptTile.x <= 0 && m_ptTile.y <= 0) || lMagicId == 0)
        return FALSE;
    const int32_t lId = static_cast<int32_t>(lMagicId);
    if (lKind == MAGIC_HOLD) {
        CMagicLife* pMagic = g_pBasicMgr->CreateMagic(lId, m_ptTile.x, m_ptTile.y, 0, 1);
        if (!pMagic)
            return TRUE;
        pMagic->SetRepeat(true);
        // The first empty slot takes it; with all three full, a fourth falls through to the
        // Release below.
        for (CMagicLife*& pSlot : m_pMagic) {
            if (!pSlot) {
                pSlot = pMagic;
                return TRUE;
            }
        }
        // A repeating magic nobody holds would play for ever.
        pMagic->Release();
    } else if (lKind == MAGIC_ONCE) {
        g_pBasicMgr->CreateMagic(lId, m_ptTile.x, m_ptTile.y, 0, 1);
    } else if (lKind == MAGIC_CLOSE) {
        // A later close magic replaces an earlier one; it waits here until ReleaseRes.
        m_lCloseMagic = lId;
    }
    return TRUE;
}

int32_t CStaticObjMagic::GetHeldCount() const
{
    int32_t n = 0;
    for (const CMagicLife* pSlot : m_pMagic)
        n += pSlot ? 1 : 0;
    return n;
}

RECT& CStaticObjMagic::GetRect(RECT& rcOut)
{
    rcOut = RECT{-200, -200, 200, 200};
    return rcOut;
}

void CStaticObjMagic::ReleaseRes()
{
    CStaticObj::ReleaseRes();
    for (CMagicLife*& pSlot : m_pMagic) {
        if (pSlot)
            pSlot->Release();
        // Nulled so that the destructor's second pass does not release the same magic twice.
        pSlot = nullptr;
    }
    if (m_lCloseMagic != 0) {
        // Once: the destructor runs this again after Release.
        const int32_t lId = m_lCloseMagic;
        m_lCloseMagic = 0;
        g_pBasicMgr->CreateMagic(lId, m_ptTile.x, m_ptTile.y, 0, 0);
    }
}
