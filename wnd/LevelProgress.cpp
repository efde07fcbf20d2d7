/*
 * Draws the battle clock and a track on which a runner moves past the wave markers. Create loads
 * the plain marker picture, makes the runner and leaves the control hidden; Setup then reads the
 * current scene's cage, shows or hides the control and makes the markers. DrawBackground works out
 * the clock, the runner's place and the markers' state from the battle time at each draw, so no
 * progress is stored between frames. Starts and totals are in seconds, while a battle time of 0 or
 * more is in milliseconds.
 */
#include "wnd/LevelProgress.h"

#include <algorithm>
#include <cstdio>

#include "common/GlobalSetting.h"
#include "display/ActionId.h"
#include "display/BasicMgr.h"
#include "display/CreaturePreView.h"
#include "engine/Canvas.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgr.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "world/ConfigMgr.h"

namespace {

constexpr const char* MARKER_PICTURE = "System\\ProgressCharge.bmp";
constexpr int CLOCK_FONT_SIZE = 15;
constexpr int CLOCK_DX = -74;
constexpr int CLOCK_DY = -7;
constexpr CColor16 CLOCK_COLOUR(0xF7FFFC);
constexpr CColor16 CLOCK_OUTLINE(0x044028);
constexpr int32_t RUNNER_DIR = 2;
constexpr int32_t MARKER_DIR = 4;
constexpr int64_t SECOND_MS = 1000;

}  // namespace

XLevelProgress::~XLevelProgress()
{
    // The marker figures and the runner are owned here. The runner is null when Create failed
    // before making it.
    ClearMarkers();
    if (m_pRunner)
        m_pRunner->Release();
}

bool XLevelProgress::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return false;
    SetParent(pParent);
    CWndSysHelper::CreateStockProperty(this, pNode, nIndex);
    // Both the picture and the runner are drawn without a null check, so Create fails when either
    // is missing, before the control joins its parent.
    m_pMarker = HoldImage(CImageLoader::Get()->Load(MARKER_PICTURE));
    if (!m_pMarker)
        return false;
    m_pRunner = g_pBasicMgr->CreateMonsterPreView(RUNNER_LOOK);
    if (!m_pRunner)
        return false;
    m_pRunner->SetDir(RUNNER_DIR);
    m_pRunner->SetState(ToInt(ActionId::Walk));
    // It stands when the battle stops: read now, not in the frame it first stands.
    m_pRunner->LoadActionFrames(ToInt(ActionId::Idle));
    SetFont(XFontCreate::Get()->GetOutlineFont(CLOCK_FONT_SIZE));
    pParent->AddChild(this);
    // Hidden until Setup finds a cage with a time: until then the total is 0 and there is no track
    // to measure against.
    Show(false);
    return true;
}

void XLevelProgress::ClearMarkers()
{
    // Plain markers hold no figure. The list is emptied after the release, so that no released
    // pointer stays behind for the next draw or clear.
    for (SMarker& marker : m_vMarkers)
        if (marker.pPreView)
            marker.pPreView->Release();
    m_vMarkers.clear();
}

void XLevelProgress::Setup()
{
    const CageInfo* pCage = g_pSceneMgr->IsSceneLoaded() ? g_pSceneMgr->GetSceneInfo().m_pCage : nullptr;
    if (!pCage || pCage->m_lTotalTime <= 0) {
        // A level without waves must not keep the last one's track.
        Show(false);
        return;
    }
    Show(true);
    const int32_t lSceneId = g_pSceneMgr->GetSceneInfo().m_lId;
    // The same level again keeps its markers and total. The id is compared as well as the pointer,
    // since another scene's cage may lie at the same address.
    if (lSceneId == m_lSceneId && pCage == m_pCage)
        return;
    m_lSceneId = lSceneId;
    // Kept only to be compared at the next Setup; it is not read through later.
    m_pCage = pCage;
    m_lTotal = pCage->m_lTotalTime;
    MakeMarkers(*pCage);
}

void XLevelProgress::MakeMarkers(const CageInfo& cage)
{
    ClearMarkers();
    for (const SubCageInfo& sub : cage.m_vSubCages) {
        // A wave with a marker of 0 or less gets no place on the track.
        if (sub.m_lMarker <= 0)
            continue;
        SMarker marker{sub.m_lStartSecond, sub.m_lMarker, nullptr};
        if (sub.m_lMarker > PLAIN_MARKER) {
            // The marker names a monster; its figure is that monster's look.
            const ST_MonsterInfo* pMonster = g_pConfigMgr->GetMonster(sub.m_lMarker);
            marker.pPreView = pMonster ? g_pBasicMgr->CreateMonsterPreView(pMonster->lViewRes) : nullptr;
            // Skipped rather than kept without a figure: DrawMarkers takes a null figure for a
            // plain marker and would draw the picture instead.
            if (!marker.pPreView)
                continue;
            marker.pPreView->SetDir(MARKER_DIR);
            marker.pPreView->SetState(ToInt(ActionId::Idle));
            // It attacks once its wave begins, in the middle of a battle: read that now.
            marker.pPreView->LoadActionFrames(ToInt(ActionId::Attack));
        }
        m_vMarkers.push_back(marker);
    }
}

int XLevelProgress::MarkerX(const RECT& rc, int32_t lStart, int32_t lTotal)
{
    // The furthest place is the right edge less 15. With a control from 0 to 300 and a total of
    // 60, a start of 30 gives 58 + 115 = 173, while a start of 60 gives 288 and is held at 285.
    const int64_t llEnd = int64_t{rc.left} - MARKER_END_ROOM + (int64_t{rc.right} - rc.left);
    const int64_t llX = int64_t{rc.left} + MARKER_START + ShareOf(lStart, TRACK_LENGTH, lTotal);
    return ClampToInt32(std::min(llX, llEnd));
}

int XLevelProgress::RunnerX(const RECT& rc, int32_t lTimeMs, int32_t lTotal)
{
    // The time is in milliseconds and the total in seconds, so the share is divided by 1000 last,
    // which keeps the pixels between whole seconds. At 30000 ms of 60 s the share is 115000, so
    // the runner stands at left + 25 + 115.
    return ClampToInt32(int64_t{rc.left} + RUNNER_START + ShareOf(lTimeMs, TRACK_LENGTH, lTotal) / SECOND_MS);
}

int32_t XLevelProgress::ShownSeconds(int32_t lTime, int32_t lTotal)
{
    // A time below 0 is the countdown, already in whole seconds: -3 shows 3. It is widened before
    // the sign is turned, as the lowest int32 has no positive twin.
    if (lTime < 0)
        return ClampToInt32(-int64_t{lTime});
    // Only whole seconds gone are taken off: with a total of 90, 1500 ms shows 89. Past the end it
    // stays at 0.
    return ClampToInt32(std::max<int64_t>(0, int64_t{lTotal} - lTime / SECOND_MS));
}

void XLevelProgress::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    XControlBase::DrawBackground(pCanvas, rcClip);
    if (!IsVisible() || !pCanvas)
        return;
    // The clock and the figures stand out of the control's rectangle: the whole screen is theirs.
    pCanvas->SetClipRect(nullptr);
    const int32_t lTime = g_pSceneMgr->BattleTime();
    const int32_t lShown = ShownSeconds(lTime, m_lTotal);
    char szClock[32];
    // 89 seconds read 01:29. Minutes may take more than two digits, and the buffer has room for
    // the largest int.
    std::snprintf(szClock, sizeof(szClock), "%02d:%02d", lShown / 60, lShown % 60);
    if (ITTFont* pFont = GetFont())
        pCanvas->DrawTextFontOutline(pFont, ClampToInt32(int64_t{m_rcRect.left} + CLOCK_DX),
                                     ClampToInt32(int64_t{m_rcRect.top} + CLOCK_DY), szClock, CLOCK_COLOUR.GetWord(),
                                     CLOCK_OUTLINE.GetWord(), 0);
    // During the countdown only the clock is drawn; the runner and the markers wait for time 0.
    if (lTime >= 0) {
        const int y = ClampToInt32(int64_t{m_rcRect.top} + TRACK_Y);
        if (g_GlobalSetting.GetScenePhase() == ScenePhase::Battle)
            DrawMarkers(pCanvas, lTime);
        // The runner walks only while the battle goes on, time is left and the time scale is above
        // 0. With a total of 90 it walks up to 89999 ms and stands from 90000.
        const bool bRunning = !g_pSceneMgr->IsBattleStop() && lTime < int64_t{m_lTotal} * SECOND_MS &&
                              g_GlobalSetting.m_lTimeScale > 0;
        m_pRunner->SetState(bRunning ? ToInt(ActionId::Walk) : ToInt(ActionId::Idle));
        m_pRunner->Draw(pCanvas, POINT{RunnerX(m_rcRect, lTime, m_lTotal), y}, DRAW_COLORKEY, 0);
    }
    // The caller's clip is put back, so that what is drawn next keeps to it.
    pCanvas->SetClipRect(&rcClip);
}

void XLevelProgress::DrawMarkers(ICanvas* pCanvas, int32_t lTime)
{
    const int y = ClampToInt32(int64_t{m_rcRect.top} + TRACK_Y);
    for (size_t i = 0; i < m_vMarkers.size(); ++i) {
        const SMarker& marker = m_vMarkers[i];
        const int x = MarkerX(m_rcRect, marker.lStart, m_lTotal);
        if (!marker.pPreView) {
            // The picture is centred on its place; a figure is drawn with the place as its anchor.
            // Plain markers stay for the whole battle phase.
            m_pMarker->Draw(pCanvas, x - m_pMarker->GetWidth() / 2, y, DRAW_COLORKEY);
            continue;
        }
        // A figure whose wave has been followed by a later one that began gives way to it.
        const bool bOvertaken = std::any_of(m_vMarkers.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_vMarkers.end(),
                                            [lTime](const SMarker& next) { return next.lStart * SECOND_MS < lTime; });
        // With figures at 10 and 20 seconds, at 15000 ms the first attacks and the second stands;
        // at 20001 ms the first is no longer drawn. This relies on the list order being the order
        // of the waves, and a plain marker overtakes a figure too.
        if (bOvertaken)
            continue;
        // A level played again starts with its figures standing.
        marker.pPreView->SetState(marker.lStart * SECOND_MS < lTime ? ToInt(ActionId::Attack) : ToInt(ActionId::Idle));
        marker.pPreView->Draw(pCanvas, POINT{x, y}, DRAW_COLORKEY, 0);
    }
}
