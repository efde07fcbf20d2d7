#include "map/MapMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "display/CreaturePreView.h"
#include "display/MapItem.h"
#include "display/MapItemThing.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "map/DrawOrder.h"
#include "map/FunMapSize.h"
#include "map/MapSceneHost.h"
#include "platform/win/WinApi.h"

CMapMgr* g_pMapMgr = new CMapMgr;

namespace {

constexpr int32_t DRAW_FLAGS = DRAW_COLORKEY;
constexpr uint32_t LAYER_GROUND_LIMIT = static_cast<uint32_t>(MAP_ITEM_LAYER_GROUND_LIMIT);
constexpr uint32_t LAYER_TOP = static_cast<uint32_t>(MAP_ITEM_LAYER_TOP);
constexpr int32_t MAX_GRID_LINES = 100;

uint16_t Rgb565(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

POINT RectCentre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

bool Intersects(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// A map whose view lies wholly outside it is shown to the player before the load fails.
void ShowErrorBox(const char* szText, const char* szCaption)
{
    MessageBox(g_GlobalSetting.m_hWnd, szText, szCaption, MB_OK);
}

}  // namespace

CMapMgr::CMapMgr()
{
    // Display objects reach the map only through the host.
    m_pPrevHost = g_pMapItemHost;
    g_pMapItemHost = this;
}

CMapMgr::~CMapMgr()
{
    ReleaseMap();
    if (g_pMapItemHost == this)
        g_pMapItemHost = m_pPrevHost;
}

bool CMapMgr::Init()
{
    KX_LOG("[CMapMgr] Create...");
    // The map object, weather, file stream, ground and block listener are members, made with
    // the manager; they stay empty until a map is loaded.
    m_MapView.SetErrorBox(ShowErrorBox);
    KX_LOG("[CMapMgr] Over");
    return true;
}

bool CMapMgr::LoadMap(SMapLoadInfo& info)
{
    UnloadMap();
    IFileSystem* pArea = g_pFileSystem[FS_AREA];
    if (!pArea || !info.szMapFile)
        return false;
    IFileObject* pMapFile = pArea->GetFile(info.szMapFile);
    if (!pMapFile)
        return false;
    const bool bRead = m_MapView.LoadFile(pMapFile);
    pMapFile->Release();
    if (!bRead || !m_MapView.OnLoadMap112(info.rcView)) {
        ReleaseMap();
        return false;
    }

    // A missing index is one that does not open: the ground then numbers its cells itself.
    IFileObject* pIndexFile = nullptr;
    if (info.szIndexFile) {
        char szIndex[MAX_PATH];
        std::snprintf(szIndex, sizeof(szIndex), "Mai\\%s", info.szIndexFile);
        pIndexFile = pArea->GetFile(szIndex);
    }
    char szFolder[MAX_PATH + 16];  // the header name may fill its 255 bytes
    std::snprintf(szFolder, sizeof(szFolder), "Grd\\%s\\", m_MapView.GetName());
    const LONG lWidth = m_Map.GetMapWidth();
    const LONG lHeight = m_Map.GetMapHeight();
    const bool bGround = m_Ground.Load(lWidth, lHeight, info.rcView, szFolder, pIndexFile);
    if (pIndexFile)
        pIndexFile->Release();
    if (!bGround) {
        ReleaseMap();
        return false;
    }

    // Loads the blocks of the load window and puts their items into the viewport.
    m_BlockListener.GetActiveWnd().Init(&m_BlockListener, lWidth, lHeight, RectCentre(info.rcView));
    if (!CreateMapCanvas(g_GlobalSetting.m_lWidth, g_GlobalSetting.m_lHeight)) {
        ReleaseMap();
        return false;
    }
    UpdateCentre();
    m_ptPrevCentre = POINT{NO_CENTRE, NO_CENTRE};
    g_Random.Seed(timeGetTime());
    m_bLoaded = true;
    return true;
}

void CMapMgr::UnloadMap()
{
    // Also sweeps up after a load that stopped half way.
    ReleaseMap();
}

void CMapMgr::ReleaseMap()
{
    // Before the tiles go, so the views take themselves off as usual.
    CMapItem::ReleaseSelfOwned();
    m_BlockListener.GetActiveWnd().Unload();
    m_Ground.Unload();
    m_Map.ClearMap();
    m_MapView.Clear();
    ReleaseMapCanvas();
    m_ptCentre = POINT{0, 0};
    m_ptPrevCentre = POINT{NO_CENTRE, NO_CENTRE};
    m_LowList.clear();
    m_MiddleList.clear();
    m_TopList.clear();
    // A shake still running belongs to the map that went, not to the next one.
    m_lShakeHold = 0;
    m_dShakeAmpX = m_dShakeAmpY = 0.0;
    m_ptShakeOffset = POINT{0, 0};
    m_bLoaded = false;
}

bool CMapMgr::CreateMapCanvas(int32_t w, int32_t h)
{
    ReleaseMapCanvas();
    // No engine loaded, no canvas to cache the ground in.
    if (!g_pCanvasMgr || w <= 0 || h <= 0)
        return false;
    m_pMapBitmap = g_pCanvasMgr->CreateIBitmap();
    if (!m_pMapBitmap || !m_pMapBitmap->Create(w, h)) {
        ReleaseMapCanvas();
        return false;
    }
    m_pMapCanvas = g_pCanvasMgr->CreateICanvas();
    if (!m_pMapCanvas) {
        ReleaseMapCanvas();
        return false;
    }
    m_pMapCanvas->SetTarget(m_pMapBitmap);
    m_pMapCanvas->SetAllDirty();
    return true;
}

void CMapMgr::ReleaseMapCanvas()
{
    if (m_pMapCanvas) {
        m_pMapCanvas->Release();
        m_pMapCanvas = nullptr;
    }
    if (m_pMapBitmap) {
        m_pMapBitmap->Release();
        m_pMapBitmap = nullptr;
    }
}

void CMapMgr::UpdateCentre()
{
    m_ptCentre = RectCentre(m_Ground.GetViewRect());
}

void CMapMgr::ShakeStep()
{
    if (m_ptShakeOffset.x != 0 || m_ptShakeOffset.y != 0) {
        MoveView(-m_ptShakeOffset.x, -m_ptShakeOffset.y);
        m_ptShakeOffset = POINT{0, 0};
    }
    if (m_dShakeAmpX <= 0.0 && m_dShakeAmpY <= 0.0)
        return;
    // The asked offset is undone next frame, even where the map's edge clamped it.
    const double dSign = m_bShakeSign ? -1.0 : 1.0;
    m_ptShakeOffset = POINT{static_cast<LONG>(std::trunc(dSign * m_dShakeAmpX)),
                            static_cast<LONG>(std::trunc(dSign * m_dShakeAmpY))};
    MoveView(m_ptShakeOffset.x, m_ptShakeOffset.y);
    if (m_lShakeHold > 0) {
        --m_lShakeHold;
    } else {
        m_dShakeAmpX = std::max(0.0, m_dShakeAmpX - m_dShakeDecayX);
        m_dShakeAmpY = std::max(0.0, m_dShakeAmpY - m_dShakeDecayY);
    }
    m_bShakeSign = !m_bShakeSign;
}

void CMapMgr::DrawMapCanvas()
{
    ICanvas* pCanvas = m_pMapCanvas;
    pCanvas->ResetDirty();
    const LONG dx = m_ptPrevCentre.x - m_ptCentre.x;
    const LONG dy = m_ptPrevCentre.y - m_ptCentre.y;
    m_ptPrevCentre = m_ptCentre;
    if (dx == 0 && dy == 0)
        return;
    const LONG w = pCanvas->GetWidth();
    const LONG h = pCanvas->GetHeight();
    // The areas to repaint: the strips the scroll uncovered, or all of it.
    RECT rcStrips[2];
    int nStrips = 0;
    if (std::abs(dx) < w && std::abs(dy) < h) {
        pCanvas->ScrollContent(dx, dy);
        if (dx != 0)
            rcStrips[nStrips++] = dx > 0 ? RECT{0, 0, dx, h} : RECT{w + dx, 0, w, h};
        if (dy != 0)
            rcStrips[nStrips++] = dy > 0 ? RECT{0, 0, w, dy} : RECT{0, h + dy, w, h};
        for (int i = 0; i < nStrips; ++i)
            pCanvas->AddDirtyRect(&rcStrips[i]);
    } else {
        pCanvas->SetAllDirty();
        rcStrips[nStrips++] = RECT{0, 0, w, h};
    }
    // Drawing is clipped to each strip, so a one-pixel scroll paints one pixel's width.
    for (int i = 0; i < nStrips; ++i) {
        pCanvas->SetClipRect(&rcStrips[i]);
        m_Ground.Draw(pCanvas);
        for (CMapItem* pItem : m_LowList)
            pItem->Draw(pCanvas, WorldToScreen(pItem->GetWorld()), DRAW_FLAGS);
    }
    pCanvas->SetClipRect(nullptr);
}

bool CMapMgr::CoversScreen(ICanvas* pScreen) const
{
    return pScreen && m_bLoaded && m_pMapCanvas && m_pMapCanvas->GetWidth() >= pScreen->GetWidth() &&
           m_pMapCanvas->GetHeight() >= pScreen->GetHeight();
}

void CMapMgr::Draw(ICanvas* pScreen)
{
    if (!pScreen || !m_bLoaded || !m_pMapCanvas)
        return;
    ShakeStep();
    DrawMapCanvas();
    pScreen->DrawCanvas(0, 0, m_pMapCanvas, 0);
    const bool bGrid = g_GlobalSetting.m_bShowMapGrid != 0;
    if (bGrid)
        m_Ground.DrawDebugGrid(pScreen);
    g_pMapSceneHost->DrawTile(pScreen);

    DrawSorted(pScreen, m_MiddleList, 3);

    if (m_Weather.IsActive()) {
        const POINT ptCentre = RectCentre(GetViewRect());
        m_Weather.Draw(pScreen, ptCentre.x, ptCentre.y);
    }
    if (bGrid)
        DrawDebugGrid(pScreen, DEBUG_GRID_WIDTH, DEBUG_GRID_HEIGHT, Rgb565(0, 255, 0), Rgb565(0, 0, 255));

    // The darkening covers the screen as it is, whatever size it was set to.
    const int32_t lLevel = GetMaskLevel();
    if (lLevel > 0) {
        const RECT rc{0, 0, pScreen->GetWidth(), pScreen->GetHeight()};
        pScreen->FillRect(&rc, 0, DRAW_MODE_BLEND, std::min(lLevel, 255));
    }
    for (const auto& [pOverlay, ptScreen] : m_Overlays)
        pOverlay->Draw(pScreen, ptScreen, DRAW_FLAGS, 0);
}

void CMapMgr::DrawTopLayer(ICanvas* pScreen)
{
    if (!pScreen || !m_bLoaded)
        return;
    DrawSorted(pScreen, m_TopList, 2);
}

void CMapMgr::DrawSorted(ICanvas* pScreen, std::vector<CMapItem*>& list, int nPasses)
{
    using Pass = void (CMapItem::*)(ICanvas*, const POINT&, int32_t);
    static constexpr Pass PASSES[] = {&CMapItem::Draw, &CMapItem::DrawOver, &CMapItem::DrawTop};
    SortMapItemsByLayer(list);
    // Walked on a copy: a draw may add or remove items.
    m_DrawScratch.assign(list.begin(), list.end());
    for (int i = 0; i < nPasses; ++i)
        for (CMapItem* pItem : m_DrawScratch)
            if (pItem->IsVisible())
                (pItem->*PASSES[i])(pScreen, WorldToScreen(pItem->GetWorld()), DRAW_FLAGS);
}

void CMapMgr::DrawDebugGrid(ICanvas* pScreen, int32_t lWidth, int32_t lHeight, uint16_t wLine, uint16_t wText)
{
    if (!pScreen || lWidth < 1 || lHeight < 1)
        return;
    const RECT& rcView = GetViewRect();
    const LONG lViewW = rcView.right - rcView.left;
    const LONG lViewH = rcView.bottom - rcView.top;
    // In 64 bits: a block size near the int range must not wrap the first multiple into view.
    auto firstBlock = [](int64_t lFrom, int64_t lSize) {
        return lFrom >= 0 ? (lFrom + lSize - 1) / lSize : -(-lFrom / lSize);
    };
    const int64_t c0 = firstBlock(rcView.left, lWidth);
    const int64_t r0 = firstBlock(rcView.top, lHeight);
    int32_t nCols = 0, nRows = 0;
    while (nCols < MAX_GRID_LINES && (c0 + nCols) * lWidth - rcView.left < lViewW)
        ++nCols;
    while (nRows < MAX_GRID_LINES && (r0 + nRows) * lHeight - rcView.top < lViewH)
        ++nRows;
    auto lineX = [&](int32_t i) { return static_cast<LONG>((c0 + i) * lWidth - rcView.left); };
    auto lineY = [&](int32_t j) { return static_cast<LONG>((r0 + j) * lHeight - rcView.top); };
    for (int32_t i = 0; i < nCols; ++i)
        pScreen->DrawLine(POINT{lineX(i), 0}, POINT{lineX(i), lViewH}, wLine, DRAW_MODE_OPAQUE, 255);
    for (int32_t j = 0; j < nRows; ++j)
        pScreen->DrawLine(POINT{0, lineY(j)}, POINT{lViewW, lineY(j)}, wLine, DRAW_MODE_OPAQUE, 255);
    for (int32_t j = 0; j < nRows; ++j) {
        for (int32_t i = 0; i < nCols; ++i) {
            const LONG x = lineX(i), y = lineY(j);
            const RECT rcBox{x, y, x + 50, y + 12};
            pScreen->FillRect(&rcBox, wLine, DRAW_MODE_BLEND, 150);
            char szText[32];
            std::snprintf(szText, sizeof(szText), "%d,%d", static_cast<int>(c0 + i), static_cast<int>(r0 + j));
            pScreen->DrawText(x + 2, y + 2, szText, wText);
        }
    }
}

void CMapMgr::StartShake(int32_t lHold, int32_t lAmpX, int32_t lAmpY, double dDecayX, double dDecayY)
{
    m_lShakeHold = lHold;
    m_dShakeAmpX = lAmpX;
    m_dShakeAmpY = lAmpY;
    m_dShakeDecayX = dDecayX;
    m_dShakeDecayY = dDecayY;
    m_bShakeSign = true;
}

void CMapMgr::StartShake(const SShakeRecord* pShake)
{
    if (!pShake)
        return;
    // The record: hold, amplitude x and y (ints), then the decays as doubles at bytes 16 and 24.
    double dDecayX = 0.0, dDecayY = 0.0;
    std::memcpy(&dDecayX, &pShake->lValues[4], sizeof(dDecayX));
    std::memcpy(&dDecayY, &pShake->lValues[6], sizeof(dDecayY));
    if (!std::isfinite(dDecayX))
        dDecayX = 0.0;
    if (!std::isfinite(dDecayY))
        dDecayY = 0.0;
    StartShake(pShake->lValues[0], pShake->lValues[1], pShake->lValues[2], dDecayX, dDecayY);
}

void CMapMgr::SetScreenMask(const void* pOwner, int32_t lLevel)
{
    if (lLevel > 0)
        m_Masks[pOwner] = lLevel;
    else
        m_Masks.erase(pOwner);
}

int32_t CMapMgr::GetMaskLevel() const
{
    int32_t lLevel = 0;
    for (const auto& mask : m_Masks)
        lLevel = std::max(lLevel, mask.second);
    return lLevel;
}

void CMapMgr::SetOverlayObj(ICreaturePreView* pOverlay, LONG x, LONG y)
{
    if (!pOverlay)
        return;
    if (x == 0 && y == 0)
        m_Overlays.erase(pOverlay);
    else
        m_Overlays[pOverlay] = POINT{x, y};
}

void CMapMgr::SetWeather(int32_t lKind, bool bRandom, int32_t lDensity, int32_t lWind, int32_t lStrength)
{
    m_Weather.SetWeather(lKind, bRandom, lDensity, lWind, lStrength);
}

void CMapMgr::SetScreenSize(int32_t w, int32_t h)
{
    if (!m_bLoaded || w <= 0 || h <= 0)
        return;
    g_GlobalSetting.m_lWidth = w;
    g_GlobalSetting.m_lHeight = h;
    CreateMapCanvas(w, h);
    m_ptPrevCentre = POINT{NO_CENTRE, NO_CENTRE};
    if (m_Ground.SetViewSize(w, h)) {
        m_Ground.MoveView(0, 0);
        UpdateCentre();
        m_BlockListener.GetActiveWnd().Update(m_ptCentre);
    }
}

bool CMapMgr::AddItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!pItem)
        return false;
    if (!m_Map.AddItem(ptTile, pItem)) {
        // The caller keeps the item: off the map or the loaded window it has no place.
        KX_ERROR("m_pMap->AddItem false [%d,%d]", ptTile.x, ptTile.y);
        return false;
    }
    pItem->SetLoc(ptTile);
    OnMapItemEnterViewport(ptTile, pItem);
    return true;
}

bool CMapMgr::RemoveItem(const POINT& ptTile, CMapItem* pItem)
{
    if (!pItem)
        return false;
    // An item kept for a block outside the window already left the viewport with its block.
    const std::vector<CMapItem*>& list = ListOf(pItem);
    if (std::find(list.begin(), list.end(), pItem) != list.end())
        OnMapItemLeaveViewport(ptTile, pItem);
    if (!m_Map.RemoveItem(ptTile, pItem)) {
        KX_ERROR("m_pMap->RemoveItem false [%d,%d]", ptTile.x, ptTile.y);
        return false;
    }
    return true;
}

bool CMapMgr::MoveItem(const POINT& ptFrom, const POINT& ptTo, CMapItem* pItem)
{
    if (ptFrom.x == ptTo.x && ptFrom.y == ptTo.y)
        return true;
    if (!pItem)
        return false;
    // The map refuses before the item leaves its tile, so a failed move leaves it where it stood.
    if (!m_Map.GetTile(ptTo).IsValid()) {
        KX_ERROR("CMapMgr::MoveItem m_pMap->AddItem false [%d,%d]", ptTo.x, ptTo.y);
        return false;
    }
    if (!m_Map.MoveItem(ptFrom, ptTo, pItem)) {
        if (m_Map.GetTile(ptFrom).Contains(pItem) || m_Map.IsParked(ptFrom, pItem))
            KX_ERROR("CMapMgr::MoveItem m_pMap->AddItem false [%d,%d]", ptTo.x, ptTo.y);
        else
            KX_ERROR("CMapMgr::MoveItem m_pMap->RemoveItem false [%d,%d]", ptFrom.x, ptFrom.y);
        return false;
    }
    pItem->SetLoc(ptTo);
    return true;
}

void CMapMgr::OnMapItemEnterViewport(const POINT& ptTile, CMapItem* pItem)
{
    pItem->OnEnterViewport(true);
    AddViewItem(ptTile, pItem);
}

void CMapMgr::OnMapItemLeaveViewport(const POINT&, CMapItem* pItem)
{
    if (!pItem->OnEnterViewport(false))
        KX_ERROR("CMapMgr::OnMapItemLeaveViewport,OnEnterViewport(FALSE) failed!");
    RemoveViewItem(pItem);
}

std::vector<CMapItem*>& CMapMgr::ListOf(CMapItem* pItem)
{
    const uint32_t uLayer = static_cast<uint32_t>(pItem->GetLayerValue());
    if (uLayer < LAYER_GROUND_LIMIT)
        return m_LowList;
    return uLayer < LAYER_TOP ? m_MiddleList : m_TopList;
}

void CMapMgr::AddViewItem(const POINT& ptTile, CMapItem* pItem)
{
    pItem->SetLoc(ptTile);
    std::vector<CMapItem*>& list = ListOf(pItem);
    if (&list == &m_LowList)
        InsertLowListItem(m_LowList, pItem);
    else
        list.push_back(pItem);
}

void CMapMgr::RemoveViewItem(CMapItem* pItem)
{
    std::vector<CMapItem*>& list = ListOf(pItem);
    list.erase(std::remove(list.begin(), list.end(), pItem), list.end());
}

bool CMapMgr::IsItemInView(CMapItem* pItem)
{
    if (!pItem)
        return false;
    RECT rc;
    pItem->GetRect(rc);
    const POINT& pt = pItem->GetWorld();
    const RECT rcWorld{rc.left + pt.x, rc.top + pt.y, rc.right + pt.x, rc.bottom + pt.y};
    return Intersects(rcWorld, GetViewRect());
}

void CMapMgr::CollectThingsAtPoint(LONG x, LONG y, std::vector<IMapItemThing*>& things)
{
    things.clear();
    for (CMapItem* pItem : m_MiddleList) {
        if (!pItem->TestFlag(MAP_ITEM_FLAG_PICKABLE) || !pItem->IsVisible())
            continue;
        const POINT ptItem = WorldToScreen(pItem->GetWorld());
        const RECT rcHit{x - 3 - ptItem.x, y - 3 - ptItem.y, x + 3 - ptItem.x, y + 3 - ptItem.y};
        if (!pItem->HitTest(rcHit))
            continue;
        IMapItemThing* pThing = pItem->GetThing();
        if (pThing && std::find(things.begin(), things.end(), pThing) == things.end())
            things.push_back(pThing);
    }
}

void CMapMgr::HitTestAtPoint(LONG x, LONG y)
{
    if (!m_bLoaded)
        return;
    std::vector<IMapItemThing*> things;
    CollectThingsAtPoint(x, y, things);
    // The things act on the touch themselves (magic elements, boxes), and a touch may delete
    // other things touched with it: each is held by its UID and looked up again among the
    // items before its call.
    std::vector<int32_t> uids;
    for (IMapItemThing* pThing : things)
        uids.push_back(pThing->GetUID());
    for (int32_t lUID : uids)
        if (IMapItemThing* pThing = FindPickThing(lUID))
            pThing->OnPick();
}

IMapItemThing* CMapMgr::FindPickThing(int32_t lUID)
{
    // A thing that goes takes its view off the map or lets go of it, so only live things are met.
    for (CMapItem* pItem : m_MiddleList)
        if (IMapItemThing* pThing = pItem->GetThing(); pThing && pThing->GetUID() == lUID)
            return pThing;
    return nullptr;
}

bool CMapMgr::SnapshotItemByWorldRect(const RECT& rcWorld, int32_t& lCount, SMapItemRecord* pBuffer)
{
    return m_Map.SnapshotItemByWorldRect(rcWorld, lCount, pBuffer);
}

bool CMapMgr::IsTileOnMap(const POINT& ptTile) const
{
    return m_bLoaded && Fun_IsTileOnMapOfSize(ptTile, m_Map.GetMapWidth(), m_Map.GetMapHeight());
}

bool CMapMgr::MoveView(LONG dx, LONG dy)
{
    if (!m_bLoaded || (dx == 0 && dy == 0))
        return false;
    const bool bMoved = m_Ground.MoveView(dx, dy);
    UpdateCentre();
    m_BlockListener.GetActiveWnd().Update(m_ptCentre);
    return bMoved;
}

void CMapMgr::CenterViewAt(LONG x, LONG y)
{
    const RECT& rcView = GetViewRect();
    const LONG lHalfW = (rcView.right - rcView.left) / 2;
    const LONG lHalfH = (rcView.bottom - rcView.top) / 2;
    if (x != lHalfW || y != lHalfH)
        MoveView(x - lHalfW, y - lHalfH);
}
