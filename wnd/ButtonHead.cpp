/*
 * Draws two kinds of portrait button and turns their presses into orders for the hero manager, the
 * window manager or a listener. Both are built through CCtlFactory::CreateSteps, which has the
 * frame and the shadow loaded, and are then pointed at a hero, which loads its portraits. The
 * summon head keeps the cost it last read in m_lCost; the usable test, the payment and the drawing
 * all work from that copy, so OnUpdateWnd has to run when the cost may have changed. A press must
 * get past the story event before anything is picked up, paid or passed to the listener.
 */
#include "wnd/ButtonHead.h"

#include <algorithm>
#include <cstdio>

#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/StoryEvent.h"
#include "scene/UserMgr.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/HeadClickListener.h"
#include "wnd/HeroCursorItem.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/MagicEle.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr const char* SHADOW_PICTURE = "Common\\HeadShadow.TGA";
constexpr int32_t TIP_SECONDS = 1;
constexpr int32_t LANGUAGE_CH = 1;
constexpr int FONT_SIZE_EN = 14;
constexpr int FONT_SIZE_CH = 11;

// Summon heads: frame at the corner, portrait 7 px in, the cost centred 33 px in, the shadow
// 3 px in.
constexpr int SUMMON_HEAD_AT = 7;
constexpr int SUMMON_COST_X = 33;
constexpr int SUMMON_SHADOW_AT = 3;
// Hero selectors sit lower in their larger rectangle.
constexpr POINT SELECTOR_FRAME_AT{16, 31};
constexpr POINT SELECTOR_HEAD_AT{24, 39};
constexpr POINT SELECTOR_SHADOW_AT{20, 35};

const CColor16 COST_USABLE(0xFFFFFF);
const CColor16 COST_GREY(0x969696);

void Tip(ButtonTip eTip)
{
    g_pWndMgr->SetTipID(static_cast<int32_t>(eTip), TIP_SECONDS);
}

// A head picture dx, dy in from the control's corner, rows sy on (h of them; the rest when h is
// below 0), with the control's alpha (a shadow's own alpha always counts) and colour key. A
// script may put the control near either end of int: places are worked out in 64 bits.
void DrawHeadPicture(XControlBase* pCtl, ICanvas* pCanvas, IBitmap* pImage, int dx, int dy, int sy = 0, int h = -1)
{
    // A head that has no hero yet, or whose portrait did not load, comes here with null and shows
    // only its other pictures.
    if (!pImage)
        return;
    RECT rc;
    pCtl->GetRect(&rc);
    // The alpha belongs to the bitmap, so it is set anew before each draw; a control alpha of 256
    // or more becomes 255.
    pImage->SetAlpha(pCtl->GetAlpha() < 256 ? pCtl->GetAlpha() : 255);
    const int nFlags = pCtl->IsMask() ? DRAW_ALPHA_KEY : DRAW_ALPHA;
    const int nHeight = h < 0 ? pImage->GetHeight() - sy : h;
    // The source row sy is added to the target too, so a part of a picture lands where it would
    // lie in the whole: with dy 3 and sy 45, row 45 is drawn 48 px below the control's top.
    pImage->DrawRect(pCanvas, ClampToInt32(int64_t{rc.left} + dx), ClampToInt32(int64_t{rc.top} + dy + sy),
                     pImage->GetWidth(), nHeight, 0, sy, nFlags);
}

bool LoadFrameAndShadow(XControlBase* pOwner, IBitmap*& pFrame, IBitmap*& pShadow)
{
    pFrame = pOwner->HoldImage(LoadKeyImage(pOwner->GetResObject(), "src"));
    pShadow = pOwner->HoldImage(CWndSysHelper::LoadImage(SHADOW_PICTURE));
    return pFrame && pShadow;
}

}  // namespace

void SHeadPictures::Load(XControlBase* pOwner, const int32_t (&lIds)[2])
{
    // Starting from two nulls means that a skipped id also clears the picture the pair had before.
    IBitmap* pPictures[2] = {};
    for (int i = 0; i < 2; ++i) {
        // A row without its pictures names none.
        if (lIds[i] <= 0)
            continue;
        // The longest positive id has ten digits, so the name needs at most 19 characters and its
        // end mark.
        char szName[64];
        std::snprintf(szName, sizeof(szName), "Head\\%d.TGA", lIds[i]);
        pPictures[i] = pOwner->HoldImage(CWndSysHelper::LoadImage(szName));
    }
    pNormal = pPictures[0];
    pLit = pPictures[1];
}

// --- Summon head ----------------------------------------------------------------------------

bool XButton_WndHeadHead::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    ST_CtlCreateSteps steps;
    steps.bButtonImages = true;
    // CreateSteps calls this after the stock properties are read and before the head joins its
    // parent: the font size set here comes after whatever those set, and a picture that fails
    // keeps the head out of the window.
    steps.pfnPictures = [](XControlBase* pCtl) {
        auto* p = static_cast<XButton_WndHeadHead*>(pCtl);
        if (!LoadFrameAndShadow(p, p->m_pFrame, p->m_pShadow))
            return false;
        const bool bChinese = g_GlobalSetting.m_lLanguage == LANGUAGE_CH;
        p->SetFontSize(bChinese ? FONT_SIZE_CH : FONT_SIZE_EN, 0);
        p->m_nTextY = bChinese ? TEXT_Y_CH : TEXT_Y_EN;
        return true;
    };
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, steps);
}

void XButton_WndHeadHead::SetHero(int32_t lIndex)
{
    m_lHero = lIndex;
    // Cleared first, so that an index without an actor does not keep the last hero's portraits.
    m_Heads = SHeadPictures{};
    if (lIndex == FIFTH_HEAD) {
        m_Heads.Load(this, g_FifthSummonInfo.lHeadPic);
    } else if (const ST_ActorInfo* pInfo = g_pConfigMgr->GetActor(lIndex)) {
        m_Heads.Load(this, pInfo->lHeadPic);
    }
    // Called directly to read the new hero's cost; it asks for the redraw as well.
    OnUpdateWnd(0, 0);
}

void XButton_WndHeadHead::OnUpdateWnd(intptr_t, intptr_t)
{
    if (m_lHero == FIFTH_HEAD) {
        m_lCost = g_FifthSummonInfo.lCost;
    } else {
        // A hero not made yet costs nothing here; its drop finds no hero and cancels.
        ICreature* pHero = g_pHeroMgr->GetHero(m_lHero);
        m_lCost = pHero ? pHero->GetCrtPropNum(CrtProp::SummonCost) : 0;
    }
    Invalidate(nullptr);
}

bool XButton_WndHeadHead::IsUsable()
{
    // Energy equal to the cost is enough, and a cooldown still counts as running with 1 ms left.
    if (g_pHeroMgr->GetEnergy() < m_lCost || g_pHeroMgr->GetHeadColdTimeLeft(m_lHero) >= 1)
        return false;
    // The tile itself is thrown away; only whether there is one matters here. SummonFifth picks
    // its own.
    POINT ptTile{};
    return m_lHero != FIFTH_HEAD || g_pSceneMgr->GetFreeHeroTile(ptTile);
}

int XButton_WndHeadHead::CoolShadowOf(int nHeight, int32_t lLeft, int32_t lTotal)
{
    // The test of the total also keeps the division below from dividing by zero.
    if (lTotal < 1 || lLeft < 1 || nHeight < 1)
        return 0;
    // A long cooldown times a tall shadow passes int.
    const int64_t llPart = int64_t{nHeight} * lLeft / lTotal;
    // Rounded down: 60 rows with 2500 of 10000 ms left give 60 * 2500 / 10000 = 15. If more is
    // left than the total, the clamp holds the shadow at the full height.
    return static_cast<int>(std::clamp<int64_t>(llPart, 0, nHeight));
}

int XButton_WndHeadHead::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    if (nButton != MOUSE_LEFT)
        return 0;
    // A left press drops whatever the cursor carried, even when this head then turns out not to be
    // usable.
    g_pWndMgr->ClearCursorItem();
    if (!IsUsable()) {
        POINT ptTile{};
        // Asked again because IsUsable does not tell which condition failed. A full map is
        // reported even if energy is short too; short energy or a running cooldown alone gives no
        // tip.
        if (m_lHero == FIFTH_HEAD && !g_pSceneMgr->GetFreeHeroTile(ptTile))
            Tip(ButtonTip::NoFreeTile);
        return 0;
    }
    // An answer of 0 refuses the summon. The event is sent after the usable test, so the story
    // hears only of heads that could be used.
    if (g_pWndMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0) == 0)
        return 0;
    if (m_lHero == FIFTH_HEAD) {
        SummonFifth();
        return 0;
    }
    // Energy and cooldown are paid when the hero is put down.
    g_pWndMgr->SetCursorItemByIndex(CURSOR_HERO, new CHeroCursorItem(m_lHero));
    Fun_PlaySound(ToInt(SoundId::PickHero), 0);
    return 0;
}

// Tests neither energy nor cooldown itself: it relies on OnMouseDown having seen IsUsable hold,
// and any other caller would have to check first.
void XButton_WndHeadHead::SummonFifth()
{
    g_pHeroMgr->StartHeadColdTime(FIFTH_HEAD);
    g_pHeroMgr->AddEnergy(-m_lCost);
    POINT ptTile{};
    g_pSceneMgr->GetRandFreeHeroTile(ptTile);
    // The cost flies to the tile as elements of an energy element's worth.
    ST_MgcEleMakeParam param;
    // Whole elements only: a cost worth three elements sends three, and a remainder of the
    // division sends none.
    param.lCount = m_lCost / CMagicEle::ENERGY;
    param.ptTile = ptTile;
    param.lSummon = FIFTH_HEAD;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
    Fun_PlaySound(ToInt(SoundId::Summon), 0);
}

int XButton_WndHeadHead::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    return IsVisible() ? XButton::OnMouseMove(nButtons, nMods, x, y) : 0;
}

void XButton_WndHeadHead::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    // Asked once for the whole draw, so that the portrait, the cost's colour and the shadow agree.
    const bool bUsable = IsUsable();
    DrawHeadPicture(this, pCanvas, m_pFrame, 0, 0);
    DrawHeadPicture(this, pCanvas, bUsable && IsHover() ? m_Heads.pLit : m_Heads.pNormal, SUMMON_HEAD_AT,
                    SUMMON_HEAD_AT);
    if (ITTFont* pFont = GetFont()) {
        char szCost[16];
        std::snprintf(szCost, sizeof(szCost), "%d", m_lCost);
        // Half the text's width is taken off the centre: a text 20 px wide starts 33 - 10 = 23 px
        // in.
        const int x = ClampToInt32(int64_t{m_rcRect.left} + SUMMON_COST_X - pFont->GetTextWidth(szCost) / 2);
        const int y = ClampToInt32(int64_t{m_rcRect.top} + m_nTextY);
        pCanvas->DrawTextFontClip(pFont, x, y, szCost, (bUsable ? COST_USABLE : COST_GREY).GetWord(), rcClip, 0);
    }
    if (!m_pShadow)
        return;
    // This shadow and the cooldown's are separate draws, so a head that is cooling down gets the
    // full one first and the shrinking part over it.
    if (!bUsable)
        DrawHeadPicture(this, pCanvas, m_pShadow, SUMMON_SHADOW_AT, SUMMON_SHADOW_AT);
    // The dark part shrinks downward as the cooldown runs out.
    const int nHeight = m_pShadow->GetHeight();
    const int nPart =
        CoolShadowOf(nHeight, g_pHeroMgr->GetHeadColdTimeLeft(m_lHero), g_pHeroMgr->GetHeadColdTime(m_lHero));
    // With 15 of 60 rows left, rows 45 to 59 are drawn: the bottom edge stays in place and the top
    // edge moves down.
    if (nPart > 0)
        DrawHeadPicture(this, pCanvas, m_pShadow, SUMMON_SHADOW_AT, SUMMON_SHADOW_AT, nHeight - nPart, nPart);
}

// --- Hero selector --------------------------------------------------------------------------

bool XButton_Head::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    ST_CtlCreateSteps steps;
    steps.bButtonImages = true;
    steps.pfnPictures = [](XControlBase* pCtl) {
        auto* p = static_cast<XButton_Head*>(pCtl);
        return LoadFrameAndShadow(p, p->m_pFrame, p->m_pShadow);
    };
    return CCtlFactory::CreateSteps(this, pParent, pNode, nIndex, steps);
}

void XButton_Head::SetHeroClass(int32_t lClass)
{
    m_lClass = lClass;
    m_Heads = SHeadPictures{};
    if (const ST_ActorInfo* pInfo = g_pConfigMgr->GetActor(lClass))
        m_Heads.Load(this, pInfo->lHeadPic);
    Invalidate(nullptr);
}

void XButton_Head::SetSelected(bool bSelected)
{
    // Other heads are not told, so whoever sets this one has to unselect the one chosen before.
    m_bSelected = bSelected;
    Invalidate(nullptr);
}

bool XButton_Head::IsUnlocked() const
{
    // Read from the user's data at each call, so a hero raised in the meantime shows as unlocked
    // at the next draw.
    return g_pUserMgr->GetHeroLv(m_lClass) > 0;
}

int XButton_Head::OnMouseDown(int nButton, int nMods, int x, int y)
{
    XButton::OnMouseDown(nButton, nMods, x, y);
    // The event is sent last, so the story hears only of presses that would change the choice. The
    // head does not mark itself selected; SetSelected has to be called from outside.
    if (m_pListener && IsUnlocked() && !m_bSelected &&
        g_pWndMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::HeroSelect), 0, 0) != 0)
        m_pListener->OnHeadClick(this, 0, 0);
    return 0;
}

int XButton_Head::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    return IsVisible() ? XButton::OnMouseMove(nButtons, nMods, x, y) : 0;
}

void XButton_Head::DrawBackground(ICanvas* pCanvas, const RECT&)
{
    const bool bUnlocked = IsUnlocked();
    const bool bHover = IsHover();
    DrawHeadPicture(this, pCanvas, m_pFrame, SELECTOR_FRAME_AT.x, SELECTOR_FRAME_AT.y);
    DrawHeadPicture(this, pCanvas, bUnlocked && !m_bSelected && bHover ? m_Heads.pLit : m_Heads.pNormal,
                    SELECTOR_HEAD_AT.x, SELECTOR_HEAD_AT.y);
    // Locked heads lie deep in shadow; the chosen one and the one under the mouse in none.
    const int nShadows = !bUnlocked ? 2 : (!m_bSelected && !bHover ? 1 : 0);
    for (int i = 0; i < nShadows; ++i)
        DrawHeadPicture(this, pCanvas, m_pShadow, SELECTOR_SHADOW_AT.x, SELECTOR_SHADOW_AT.y);
}
