/*
 * Implements two clickable controls that show their condition by swapping the base's background
 * picture. In XButton the mouse handlers set a picture and m_nState together, and Draw reads
 * m_nState to pick the caption's colour and shift, so the two must change in step. XStateButton
 * keeps one flag instead, flipped by a left release or by SetState. Pictures arrive by two routes,
 * the script readers at the bottom and LoadImages, which Show calls when a control becomes
 * visible; a key that yields no picture leaves the earlier one in place.
 */
#include "ui/Button.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace {

// PtInRect leaves out the right and bottom edges: in a rectangle from 0 to 10, x = 9 is inside and
// x = 10 is not.
bool Inside(const RECT& rc, int x, int y)
{
    return PtInRect(&rc, POINT{x, y}) != FALSE;
}

}  // namespace

XButton::XButton()
{
    m_pFont = GetButtonFont();
    m_clrFore.SetRGB(246, 225, 172);
    m_clrBack.SetRGB(40, 30, 4);
    m_clrDisable.SetRGB(191, 175, 134);
    SetNormalForeColor(246, 225, 172);
}

void XButton::SetUpImage(IBitmap* pImage)
{
    m_pUpImage = pImage;
    SetBackImage(pImage);
}

// Takes the slot by reference so that the borrowed picture is stored: later calls return it
// without another AddRef. With no normal picture either, the slot stays null, null comes back, and
// the next call tries again.
IBitmap* XButton::Fallback(IBitmap*& pSlot)
{
    if (!pSlot && m_pUpImage) {
        // Shared with the normal picture: the cache counts it once more (and ignores a picture
        // it does not hold).
        pSlot = m_pUpImage;
        HoldImage(CImageLoader::Get()->AddRef(m_pUpImage));
    }
    return pSlot;
}

void XButton::SetNormalForeColor(int nRed, int nGreen, int nBlue)
{
    m_clrNormal.SetRGB(nRed, nGreen, nBlue);
    // Brighter by a few steps of each field, held at the field's top.
    const int nR = std::min(m_clrNormal.GetRed() + 4, 31);
    // A green of 60 would become 68 and is held at 63; without the cap it would spill into the red
    // bits of the word packed below.
    const int nG = std::min(m_clrNormal.GetGreen() + 8, 63);
    const int nB = std::min(m_clrNormal.GetBlue() + 4, 31);
    m_clrHover = CColor16::FromWord(static_cast<uint16_t>((nR << 11) | (nG << 5) | nB));
    m_clrDown = m_clrHover;
}

// Invalidates on every call, even when pImage is already the background.
void XButton::ShowImage(IBitmap* pImage)
{
    SetBackImage(pImage);
    Invalidate(nullptr);
}

int XButton::IsTransparentAt(int, int)
{
    return IsEnabled() ? 0 : 1;
}

void XButton::Enable(bool bEnable)
{
    // A repeated call with the same value must not wipe a hover or pressed look, since the code
    // below goes back to the normal state.
    if (IsEnabled() == bEnable)
        return;
    XControlBase::Enable(bEnable);
    if (bEnable) {
        SetBackImage(m_pUpImage);
        m_clrFore = m_clrNormal;
    } else {
        SetBackImage(GetDisableImage());
        m_clrFore = m_clrDisable;
    }
    m_nState = STATE_NORMAL;
    Invalidate(nullptr);
}

void XButton::ReadImageKeys()
{
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "upimg")))
        SetUpImage(pImage);
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "downimg")))
        SetDownImage(pImage);
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "hoverimg")))
        SetHoverImage(pImage);
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "disableimg")))
        SetDisableImage(pImage);
}

void XButton::LoadImages()
{
    XControlBase::LoadImages();
    if (m_pResObject)
        ReadImageKeys();
    // Chosen last because SetUpImage, called while the keys are read, makes the normal picture the
    // background even on a disabled button.
    SetBackImage(IsEnabled() ? m_pUpImage : GetDisableImage());
}

void XButton::FreeImages()
{
    XControlBase::FreeImages();
}

int XButton::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT) {
        ShowImage(GetDownImage());
        m_nState = STATE_DOWN;
    }
    // 0 takes the window script's default sound; a negative id is silent.
    const int nSound = GetSoundID();
    UIPlaySound(nSound == 0 ? g_nUIClickSound : nSound, 0);
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

// Any button's release ends the pressed look. The state becomes normal rather than hover even with
// the pointer still on the button; the next OnMouseMove puts hover back.
int XButton::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (IsEnabled())
        SetBackImage(m_pUpImage);
    Invalidate(nullptr);
    m_nState = STATE_NORMAL;
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

int XButton::OnMouseMove(int nButtons, int nMods, int x, int y)
{
    if (IsEnabled()) {
        SetCursorType(1);
        ShowImage(GetHoverImage());
        m_nState = STATE_HOVER;
        // Held down, the button stays pressed wherever the pointer goes.
        if (HasCapture()) {
            // When both slots fell back to the normal picture, the one just shown is already right
            // and a second invalidate is spared.
            if (GetBackImage() != GetDownImage())
                ShowImage(GetDownImage());
            m_nState = STATE_DOWN;
        }
    }
    return XControlBase::OnMouseMove(nButtons, nMods, x, y);
}

void XButton::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    SetCursorType(1);
    ShowImage(GetHoverImage());
    m_nState = STATE_HOVER;
    XControlBase::OnMouseEnter();
}

void XButton::OnMouseLeave()
{
    // Comes before the enabled test: a button disabled while the pointer was on it still has to
    // give back the cursor that OnMouseEnter set.
    SetCursorType(0);
    if (!IsEnabled())
        return;
    ShowImage(m_pUpImage);
    m_nState = STATE_NORMAL;
    XControlBase::OnMouseLeave();
}

void XButton::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    XControlBase::Draw(pCanvas, rcClip);
    ITTFont* pFont = GetFont();
    if (m_strCaption.empty() || !pFont)
        return;
    // Centred with integer division: a width of 100 and a text 61 wide give (100 - 61) / 2 = 19.
    // The control's own position is added only in the drawing call.
    int x = (GetWidth() - pFont->GetTextWidth(m_strCaption.c_str())) / 2;
    int y = (GetHeight() - pFont->GetHeight()) / 2;
    CColor16 clr = m_clrFore;
    if (m_nState == STATE_HOVER && IsEnabled()) {
        clr = m_clrHover;
        x += m_ptCaptionOffset.x;
        y += m_ptCaptionOffset.y;
    } else if (m_nState == STATE_DOWN) {
        clr = m_clrDown;
        // One pixel beyond the offset makes the caption sink: with an offset of (2, 0) it moves by
        // (3, 1).
        x += 1 + m_ptCaptionOffset.x;
        y += 1 + m_ptCaptionOffset.y;
    }
    pCanvas->DrawTextFontOutlineClip(pFont, m_rcRect.left + x, m_rcRect.top + y, m_strCaption.c_str(), clr.GetWord(),
                                     m_clrBack.GetWord(), rcClip, 1);
}

void XButton::Release()
{
    // The background only mirrors the normal picture.
    m_pBackImage = nullptr;
    // Ends in delete this, so no member may be touched after it.
    XControlBase::Release();
}

void XStateButton::SetState1Image(IBitmap* pImage)
{
    m_pState1Image = pImage;
    SetBackImage(pImage);
}

// Compares before acting, so setting the current state again costs no redraw. From the initial
// state, SetState(1) turns m_bState1 false, shows the state-2 picture and makes GetState return 1.
void XStateButton::SetState(int bOn)
{
    const bool bState1 = bOn == 0;
    if (bState1 == m_bState1)
        return;
    m_bState1 = bState1;
    SetBackImage(m_bState1 ? m_pState1Image : m_pState2Image);
    Invalidate(nullptr);
}

int XStateButton::GetState()
{
    return m_bState1 ? 0 : 1;
}

void XStateButton::LoadImages()
{
    XControlBase::LoadImages();
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "state2img")))
        SetState2Image(pImage);
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "state1img")))
        m_pState1Image = pImage;
    if (m_pState1Image)
        SetBackImage(m_pState1Image);
}

void XStateButton::FreeImages()
{
    XControlBase::FreeImages();
}

int XStateButton::OnMouseDown(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT) {
        SetDragStart(x, y);
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseDown(nButton, nMods, x, y);
}

// The flip is decided on release, so dragging off before letting go leaves the state as it was,
// though the redraw is still asked for.
int XStateButton::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (nButton == MOUSE_LEFT) {
        if (Inside(m_rcRect, x, y)) {
            m_bState1 = !m_bState1;
            SetBackImage(m_bState1 ? m_pState1Image : m_pState2Image);
        }
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

void XStateButton::OnMouseEnter()
{
    SetCursorType(1);
}

void XStateButton::OnMouseLeave()
{
    SetCursorType(0);
}

void XStateButton::Release()
{
    m_pBackImage = nullptr;
    XControlBase::Release();
}

namespace {

bool ReadButtonKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pButton = dynamic_cast<XButton*>(pCtrl);
    if (!pButton)
        return false;
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "upimg")))
        pButton->SetUpImage(pImage);
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "downimg")))
        pButton->SetDownImage(pImage);
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "hoverimg")))
        pButton->SetHoverImage(pImage);
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "disableimg")))
        pButton->SetDisableImage(pImage);
    // Colours only when given whole.
    int rgb[3] = {};
    // The keys share rgb, which is used only straight after a read of three values; a key with one
    // or two numbers, or a null node, changes no colour.
    const auto Has = [pNode, &rgb](const char* szKey) { return pNode && pNode->GetIntArray(szKey, rgb, 3) >= 3; };
    if (Has("downforecolor"))
        pButton->SetDownForeColor(rgb[0], rgb[1], rgb[2]);
    if (Has("hoverforecolor"))
        pButton->SetHoverForeColor(rgb[0], rgb[1], rgb[2]);
    if (Has("disableforecolor"))
        pButton->SetDisableForeColor(rgb[0], rgb[1], rgb[2]);
    // Last: the normal colour replaces the hover and pressed colours given above.
    if (Has("forecolor"))
        pButton->SetNormalForeColor(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool ReadStateButtonKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pButton = dynamic_cast<XStateButton*>(pCtrl);
    if (!pButton)
        return false;
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "state2img")))
        pButton->SetState2Image(pImage);
    if (IBitmap* pImage = pButton->HoldImage(LoadKeyImage(pNode, "state1img")))
        pButton->SetState1Image(pImage);
    return true;
}

}  // namespace

const XWndType g_wndTypeButton = WndTypeOf<XButton>("button", &ReadButtonKeys);
const XWndType g_wndTypeStateButton = WndTypeOf<XStateButton>("statebutton", &ReadStateButtonKeys);
