/*
 * Places one picture on the map so that a chosen pixel of it, the anchor, lands on the drawing
 * point. InitRes fills the anchor, foot offsets and layer from the bitmap record, and Draw,
 * GetRect and HitTest all shift by that anchor. GetBitmap and GetRect go through LoadRes, while
 * Draw and HitTest use just what m_Res already holds, and draw nothing or report no hit without
 * it.
 */
#include "display/StaticObj.h"

#include <algorithm>
#include <cstring>

#include "display/Pic.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"

CStaticObj::CStaticObj() : CStaticObj(&CResLoader::GetStaticPic, RESKEY_STATIC) {}

CStaticObj::CStaticObj(Getter pfnGet, int32_t lKeyBase) : CResMapItem(pfnGet, lKeyBase) {}

CStaticObj::~CStaticObj()
{
    CStaticObj::ReleaseRes();
}

CStaticObjUI::CStaticObjUI() : CStaticObj(&CResLoader::GetStaticUIPic, RESKEY_STATIC_UI) {}

void CStaticObj::InitRes()
{
    SBmpRecord rec;
    std::memset(&rec, 0, sizeof(rec));
    // Cleared again on failure, so whatever the lookup left in rec cannot reach the anchor, foot
    // offsets or layer.
    if (!g_ResLoader.GetBmpRecord(m_lResID, &rec))
        std::memset(&rec, 0, sizeof(rec));
    m_ptAnchor = POINT{rec.lAnchorX, rec.lAnchorY};
    m_ptFootOffsetA = POINT{rec.lFoot1X, rec.lFoot1Y};
    m_ptFootOffsetB = POINT{rec.lFoot2X, rec.lFoot2Y};
    // 0 is kept: it files the item with the ground.
    SetLayerValue(rec.lLayer);
}

void CStaticObj::ReleaseRes()
{
    RemoveFromMap();
    m_Res.Drop();
    m_lResID = 0;
}

void CStaticObj::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (CPic* pPic = pCanvas ? m_Res.Get() : nullptr)
        pPic->Draw(pCanvas, ptAnchor.x - m_ptAnchor.x, ptAnchor.y - m_ptAnchor.y, lFlags, nullptr);
}

bool CStaticObj::OnEnterViewport(bool bEnter)
{
    if (bEnter)
        return LoadRes() != nullptr;
    return m_Res.Drop();
}

IBitmap* CStaticObj::GetBitmap()
{
    CPic* pPic = LoadRes();
    return pPic ? pPic->GetBitmap() : nullptr;
}

RECT& CStaticObj::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    // A 64 by 96 picture with anchor (32, 90) gives {-32, -90, 32, 6}.
    if (CPic* pPic = LoadRes())
        rcOut = RECT{-m_ptAnchor.x, -m_ptAnchor.y, pPic->GetWidth() - m_ptAnchor.x, pPic->GetHeight() - m_ptAnchor.y};
    return rcOut;
}

bool CStaticObj::HitTest(const RECT& rcHit)
{
    IBitmap* pBitmap = m_Res.Get() ? m_Res.Get()->GetBitmap() : nullptr;
    if (!pBitmap)
        return false;
    // Into the picture's own pixels, clipped to the picture.
    const int32_t lLeft = std::max<int32_t>(rcHit.left + m_ptAnchor.x, 0);
    const int32_t lTop = std::max<int32_t>(rcHit.top + m_ptAnchor.y, 0);
    const int32_t lRight = std::min<int32_t>(rcHit.right + m_ptAnchor.x, pBitmap->GetWidth());
    const int32_t lBottom = std::min<int32_t>(rcHit.bottom + m_ptAnchor.y, pBitmap->GetHeight());
    // Right and bottom are exclusive; a rectangle that misses the picture leaves an empty range
    // and no pixel is asked for.
    for (int32_t y = lTop; y < lBottom; ++y)
        for (int32_t x = lLeft; x < lRight; ++x)
            if (!pBitmap->IsTransparent(x, y))
                return true;
    return false;
}
