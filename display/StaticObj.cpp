#include "display/StaticObj.h"

#include <algorithm>
#include <cstring>

#include "display/ItemBlock.h"
#include "display/Pic.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"

CStaticObj::CStaticObj()
    : m_lResID(0), m_ptAnchor{0, 0}, m_ptFootOffsetA{0, 0}, m_ptFootOffsetB{0, 0}
{
}

CStaticObj::~CStaticObj()
{
    CStaticObj::ReleaseRes();
}

bool CStaticObj::Create(const int32_t* pResId)
{
    if (!pResId)
        return false;
    m_lResID = *pResId;
    InitRes();
    LoadRes();
    return true;
}

bool CStaticObj::OnCreateItem(const void* pData, int32_t lLen)
{
    ReleaseRes();
    int32_t lId = 0;
    return ReadItemBlockId(pData, lLen, lId) && Create(&lId);
}

bool CStaticObj::OnSerialize(IDataStream* pStream)
{
    ReleaseRes();
    int32_t lId = 0;
    if (!ReadItemBlockId(pStream, lId))
        return false;
    Create(&lId);
    return true;
}

void CStaticObj::Release()
{
    ReleaseRes();
    delete this;
}

void CStaticObj::InitRes()
{
    SBmpRecord rec;
    std::memset(&rec, 0, sizeof(rec));
    if (!g_ResLoader.GetBmpRecord(m_lResID, &rec))
        std::memset(&rec, 0, sizeof(rec));
    m_ptAnchor = POINT{rec.lAnchorX, rec.lAnchorY};
    m_ptFootOffsetA = POINT{rec.lFoot1X, rec.lFoot1Y};
    m_ptFootOffsetB = POINT{rec.lFoot2X, rec.lFoot2Y};
    // 0 is kept: it files the item with the ground.
    SetLayerValue(rec.lLayer);
}

int32_t CStaticObj::GetResKey() const
{
    return m_lResID + RESKEY_STATIC;
}

int32_t CStaticObjUI::GetResKey() const
{
    return m_lResID + RESKEY_STATIC_UI;
}

CPic* CStaticObj::LoadRes()
{
    return m_Pic.Take(&CResLoader::GetStaticPic, m_lResID, GetResKey());
}

CPic* CStaticObjUI::LoadRes()
{
    return m_Pic.Take(&CResLoader::GetStaticUIPic, m_lResID, GetResKey());
}

void CStaticObj::ReleaseRes()
{
    RemoveFromMap();
    m_Pic.Drop();
    m_lResID = 0;
}

void CStaticObj::SetLoc(const POINT& ptTile)
{
    SetLocWithFootprint(ptTile, m_ptFootOffsetA, m_ptFootOffsetB);
}

void CStaticObj::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (CPic* pPic = pCanvas ? m_Pic.Get() : nullptr)
        pPic->Draw(pCanvas, ptAnchor.x - m_ptAnchor.x, ptAnchor.y - m_ptAnchor.y, lFlags, nullptr);
}

bool CStaticObj::OnEnterViewport(bool bEnter)
{
    if (bEnter)
        return LoadRes() != nullptr;
    return m_Pic.Drop();
}

IBitmap* CStaticObj::GetBitmap()
{
    CPic* pPic = LoadRes();
    return pPic ? pPic->GetBitmap() : nullptr;
}

RECT& CStaticObj::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    if (CPic* pPic = LoadRes())
        rcOut = RECT{-m_ptAnchor.x, -m_ptAnchor.y, pPic->GetWidth() - m_ptAnchor.x, pPic->GetHeight() - m_ptAnchor.y};
    return rcOut;
}

bool CStaticObj::HitTest(const RECT& rcHit)
{
    IBitmap* pBitmap = m_Pic.Get() ? m_Pic.Get()->GetBitmap() : nullptr;
    if (!pBitmap)
        return false;
    // Into the picture's own pixels, clipped to the picture.
    const int32_t lLeft = std::max<int32_t>(rcHit.left + m_ptAnchor.x, 0);
    const int32_t lTop = std::max<int32_t>(rcHit.top + m_ptAnchor.y, 0);
    const int32_t lRight = std::min<int32_t>(rcHit.right + m_ptAnchor.x, pBitmap->GetWidth());
    const int32_t lBottom = std::min<int32_t>(rcHit.bottom + m_ptAnchor.y, pBitmap->GetHeight());
    for (int32_t y = lTop; y < lBottom; ++y)
        for (int32_t x = lLeft; x < lRight; ++x)
            if (!pBitmap->IsTransparent(x, y))
                return true;
    return false;
}
