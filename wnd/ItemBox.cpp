/*
 * A button that shows whatever its adapter stands for, goods or a skill, with picture, count,
 * tooltip and cooldown. Refresh copies picture and count out of the adapter, while the cooldown,
 * the veil and the tooltip ask it anew each time. Mouse events go to the handler of the grid the
 * box sits in, if there is one, before the button's own handling. Layout keeps the offsets of the
 * pictures from the box's corner, so it has to run again after a change of size or picture.
 */
#include "wnd/ItemBox.h"

#include <cstdio>

#include "common/GlobalSetting.h"
#include "display/AniObj.h"
#include "display/BasicMgr.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndMgr.h"
#include "world/Goods.h"
#include "combat/Skill.h"
#include "scene/UserMgr.h"

namespace {

// Goods the shown hero may not wear lie under a veil.
constexpr int VEIL_ALPHA = 150;
constexpr int COOL_ALPHA = 100;
// The longest count written in full: 9999 is shown, 10000 becomes "...".
constexpr size_t COUNT_DIGITS = 4;

// Each colour is set only when its key gives all three numbers; a missing or short one leaves the
// button's colour as it was.
bool OwnKeys(XControlBase* pCtl, IResNode* pNode)
{
    auto* pBox = static_cast<XItemBox*>(pCtl);
    int rgb[3] = {};
    if (pNode->GetIntArray("downforecolor", rgb, 3) >= 3)
        pBox->SetDownForeColor(rgb[0], rgb[1], rgb[2]);
    if (pNode->GetIntArray("hoverforecolor", rgb, 3) >= 3)
        pBox->SetHoverForeColor(rgb[0], rgb[1], rgb[2]);
    if (pNode->GetIntArray("disableforecolor", rgb, 3) >= 3)
        pBox->SetDisableForeColor(rgb[0], rgb[1], rgb[2]);
    // Boxes click without a sound, whatever the script says.
    pBox->SetSoundID(-1);
    return true;
}

// A picture larger than the box gets a negative offset and overhangs evenly: 48 wide in a box of
// 40 starts at -4.
POINT Centred(IBitmap* pImage, int nWidth, int nHeight)
{
    if (!pImage)
        return POINT{0, 0};
    return POINT{(nWidth - pImage->GetWidth()) / 2, (nHeight - pImage->GetHeight()) / 2};
}

}  // namespace

// The own keys follow the stock properties so that they have the last word, and Layout follows the
// pictures because centring needs their sizes. Attaching to the parent is last, after the only
// checks that can refuse the box.
bool XItemBox::Create(XControlBase* pParent, IResNode* pNode, int nIndex)
{
    if (!pParent || !pNode)
        return false;
    SetParent(pParent);
    CWndSysHelper::CreateStockProperty(this, pNode, nIndex);
    OwnKeys(this, pNode);
    m_pBack[0] = HoldImage(LoadKeyImage(pNode, "bgimg1"));
    m_pBack[1] = HoldImage(LoadKeyImage(pNode, "bgimg2"));
    m_pBorder = HoldImage(LoadKeyImage(pNode, "borderimg"));
    int xy[2] = {};
    if (pNode->GetIntArray("RTStrOffSet", xy, 2) >= 2)
        m_ptCountOffset = POINT{xy[0], xy[1]};
    Layout();
    pParent->AddChild(this);
    return true;
}

XItemBox::~XItemBox()
{
    delete m_pAdapter;
}

// The box takes ownership and deletes the adapter it had. Setting the same one again must return
// early, or it would be deleted and then used. Null is ignored too, so it does not empty the box.
void XItemBox::SetAdapter(XItemBoxAdapter* pAdapter)
{
    if (!pAdapter || pAdapter == m_pAdapter)
        return;
    delete m_pAdapter;
    m_pAdapter = pAdapter;
    m_pAdapter->SetItemBox(this);
    Refresh();
}

// The adapter's object is untyped and its kind alone tells what it is, so the kind is checked
// before the cast.
CGoods* XItemBox::GetGoods() const
{
    return m_pAdapter && m_pAdapter->GetKind() == ITEM_BOX_ADAPTER_GOODS ? static_cast<CGoods*>(m_pAdapter->GetObject())
                                                                         : nullptr;
}

CSkill* XItemBox::GetSkill() const
{
    return m_pAdapter && m_pAdapter->GetKind() == ITEM_BOX_ADAPTER_SKILL ? static_cast<CSkill*>(m_pAdapter->GetObject())
                                                                         : nullptr;
}

// Has to run whenever the adapter's contents change, as the picture and count are kept here. The
// one picture goes into all the button's image slots, so no state shows an old one. A count below
// 2 is not written.
void XItemBox::Refresh()
{
    m_pPicture = m_pAdapter ? m_pAdapter->GetPicture() : nullptr;
    SetUpImage(m_pPicture);
    SetDownImage(m_pPicture);
    SetDisableImage(m_pPicture);
    SetHoverImage(m_pPicture);
    SetBackImage(m_pPicture);
    const int nCount = m_pAdapter ? m_pAdapter->GetCount() : 0;
    if (nCount < 2)
        m_strCount.clear();
    else
        SetCount(nCount);
    Layout();
    // The mouse may be resting here already and no new enter would come, so the tip is renewed for
    // the new contents, or hidden if there are none.
    if (IsHover())
        ShowToolTip();
    Invalidate(nullptr);
}

void XItemBox::SetCount(int n)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%d", n);
    m_strCount = std::string(szText).size() > COUNT_DIGITS ? "..." : szText;
}

void XItemBox::Layout()
{
    const int nW = GetWidth();
    const int nH = GetHeight();
    for (int i = 0; i < 2; ++i)
        m_ptBack[i] = Centred(m_pBack[i], nW, nH);
    m_ptBorder = Centred(m_pBorder, nW, nH);
    // The goods or skill picture is not centred but set in by a fixed margin, which the cooldown
    // frames use as well.
    m_ptPicture = m_pPicture ? POINT{PICTURE_OFFSET, PICTURE_OFFSET} : POINT{0, 0};
}

// The whole rectangle takes the mouse, so see-through parts of a picture do not let a click fall
// through.
int XItemBox::IsTransparentAt(int x, int y)
{
    return PtInRect(&m_rcRect, POINT{x, y}) ? 0 : 1;
}

void XItemBox::SetRect(const RECT& rc)
{
    XButton::SetRect(rc);
    Layout();
}

// Null for a box outside a grid or a hidden one; it then behaves as a plain button.
XViewBoxHandler* XItemBox::Handler()
{
    return m_pGrid && IsVisible() ? m_pGrid->GetHandler() : nullptr;
}

int XItemBox::OnMouseDown(int nButton, int nMods, int x, int y)
{
    // Only the press can be taken over: a nonzero answer keeps it from the button. Release and
    // move reach both, whatever the handler does.
    if (XViewBoxHandler* pHandler = Handler())
        if (pHandler->OnMouseDown(nButton, nMods, x, y, m_nIndex) != 0)
            return 0;
    return XButton::OnMouseDown(nButton, nMods, x, y);
}

int XItemBox::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (XViewBoxHandler* pHandler = Handler())
        pHandler->OnMouseUp(nButton, nMods, x, y, m_nIndex);
    return XButton::OnMouseUp(nButton, nMods, x, y);
}

int XItemBox::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    if (XViewBoxHandler* pHandler = Handler())
        pHandler->OnMouseMove(nButtons, nMods, x, y, m_nIndex);
    return XButton::OnMouseMove(nButtons, nMods, x, y);
}

void XItemBox::OnMouseEnter()
{
    if (XViewBoxHandler* pHandler = Handler())
        pHandler->OnMouseEnter(m_nIndex);
    ShowToolTip();
    XButton::OnMouseEnter();
}

void XItemBox::OnMouseLeave()
{
    if (XViewBoxHandler* pHandler = Handler())
        pHandler->OnMouseLeave(m_nIndex);
    XButton::OnMouseLeave();
}

void XItemBox::ShowToolTip()
{
    void* pObject = m_pAdapter ? m_pAdapter->GetObject() : nullptr;
    // An empty box hides the tip, since one from another box might still be showing.
    if (!pObject) {
        g_pWndMgr->HideToolTip();
        return;
    }
    if (m_pAdapter->GetKind() == ITEM_BOX_ADAPTER_GOODS) {
        g_pWndMgr->ShowToolTip(pObject, 0, m_rcRect, static_cast<int32_t>(ToolTipKind::Goods));
    } else if (m_pAdapter->GetKind() == ITEM_BOX_ADAPTER_SKILL) {
        const auto* pSkill = static_cast<const CSkill*>(pObject);
        const ST_SkillTip tip{pSkill->GetID(), pSkill->GetLv(), 0, 1};
        g_pWndMgr->ShowToolTip(&tip, 0, m_rcRect, static_cast<int32_t>(ToolTipKind::Skill));
    }
}

// Draws just the part inside the clip by shifting the source as much as the target: an image 40
// wide at x 100 with a clip starting at 110 is drawn at 110, 30 wide, from source column 10.
void XItemBox::DrawImage(ICanvas* pCanvas, IBitmap* pImage, const POINT& ptOffset, const RECT& rcClip)
{
    const RECT rcImage{m_rcRect.left + ptOffset.x, m_rcRect.top + ptOffset.y,
                       m_rcRect.left + ptOffset.x + pImage->GetWidth(),
                       m_rcRect.top + ptOffset.y + pImage->GetHeight()};
    RECT rc;
    if (!IntersectRect(&rc, &rcImage, &rcClip))
        return;
    const int nFlags = PrepareImage(pImage);
    pImage->DrawRect(pCanvas, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, rc.left - rcImage.left,
                     rc.top - rcImage.top, nFlags);
}

void XItemBox::DrawBackground(ICanvas* pCanvas, const RECT& rcClip)
{
    for (int i = 0; i < 2; ++i)
        if (m_pBack[i])
            DrawImage(pCanvas, m_pBack[i], m_ptBack[i], rcClip);
    if (m_pPicture) {
        DrawImage(pCanvas, m_pPicture, m_ptPicture, rcClip);
        // A fully faded picture ends the drawing here, so neither veil nor cooldown is laid over
        // it.
        if (m_nAlpha == 0)
            return;
    } else if (ITTFont* pFont = GetFont(); pFont && !m_strCaption.empty()) {
        const int x = m_rcRect.left + (GetWidth() - pFont->GetTextWidth(m_strCaption.c_str())) / 2;
        const int y = m_rcRect.top + (GetHeight() - pFont->GetHeight()) / 2;
        pCanvas->DrawTextFontClip(pFont, x, y, m_strCaption.c_str(), GetForeColor().GetWord(), rcClip, 0);
    }
    // Goods for any class, or for the hero now shown, stay clear.
    if (CGoods* pGoods = GetGoods()) {
        const int32_t lClass = pGoods->GetClass();
        if (lClass != GOODS_CLASS_ANY && lClass != g_GlobalSetting.m_lHeroIndex)
            pCanvas->FillRect(&m_rcRect, 0, DRAW_MODE_BLEND, VEIL_ALPHA);
    }
    if (m_pAdapter) {
        const int nFrame = m_pAdapter->GetCoolFrame();
        if (nFrame > 0)
            DrawCooldown(pCanvas, nFrame);
    }
}

// nFrame counts from 1 while the frames count from 0, so 5 draws frames 0 and 4. The caller passes
// only values above 0, which keeps the index from becoming -1.
void XItemBox::DrawCooldown(ICanvas* pCanvas, int nFrame)
{
    // The wait's picture comes with the interface; a box built alone (its tests) shows none.
    if (!g_pUIAni)
        return;
    // The whole box darkened, then the part of the wait still to come.
    for (const int nIndex : {0, nFrame - 1}) {
        IBitmap* pFrame = g_pUIAni->GetFrame(nIndex);
        if (!pFrame)
            continue;
        int32_t lX = 0, lY = 0;
        g_pUIAni->GetFrameOffset(nIndex, lX, lY);
        // Set before each draw because the frames are shared by all boxes through g_pUIAni.
        pFrame->SetAlpha(COOL_ALPHA);
        pFrame->Draw(pCanvas, m_rcRect.left + PICTURE_OFFSET + lX, m_rcRect.top + PICTURE_OFFSET + lY, DRAW_ALPHA);
    }
}

void XItemBox::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    ITTFont* pFont = GetFont();
    if (pFont && !m_strLabel.empty())
        pCanvas->DrawTextFontClip(pFont, m_rcRect.left + 5, m_rcRect.top + 2, m_strLabel.c_str(),
                                  CColor16(0xFFFFFF).GetWord(), rcClip, 0);
    if (pFont && !m_strCount.empty()) {
        // Right-aligned by the text's width: with the right edge at 140 and a text 16 wide it
        // starts at 122, before the script's offset is added.
        const int x = m_rcRect.right - pFont->GetTextWidth(m_strCount.c_str()) - 2 + m_ptCountOffset.x;
        const int y = m_rcRect.bottom - pFont->GetHeight() - 2 + m_ptCountOffset.y;
        pCanvas->DrawTextFontClip(pFont, x, y, m_strCount.c_str(), CColor16(0x00FFFF).GetWord(), rcClip, 0);
    }
    // The highlight shows the border without the mouse being over the box. Border and animation
    // come last, so they lie over the label and count.
    if (m_pBorder && (IsHover() || m_bHighlight))
        DrawImage(pCanvas, m_pBorder, m_ptBorder, rcClip);
    if (m_Ani.IsStarted())
        m_Ani.Draw(pCanvas, rcClip);
}
