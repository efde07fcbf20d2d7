/*
 * Draws and toggles a captioned box whose picture is one cell of a strip. DrawStateCell works on
 * any control, taking the rectangle, caption, font, colour and alpha from it and the strip, check
 * value and gap from its caller. A click flips m_nCheck, tells the listeners and asks for a
 * redraw, which then picks another cell.
 */
#include "ui/CheckBox.h"

#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/win/WinApi.h"
#include "ui/UIHelpers.h"

void DrawStateCell(XControlBase* pCtrl, ICanvas* pCanvas, const RECT& rcClip, IBitmap* pStrip, int nCheck, int nGap)
{
    RECT rc;
    pCtrl->GetRect(&rc);
    const int nHeight = rc.bottom - rc.top;
    int nCellW = 0;
    if (pStrip) {
        nCellW = pStrip->GetWidth() / 4;
        const int nPicH = pStrip->GetHeight();
        // Enabled picks 0 or 1, disabled 2 or 3: a checked, disabled box with a strip 64 wide
        // takes cell 3, which starts at 48.
        const int nCell = (pCtrl->IsEnabled() ? 0 : 2) + (nCheck ? 1 : 0);
        const int yCell = rc.top + (nHeight - nPicH) / 2;
        const RECT rcCell{rc.left, yCell, rc.left + nCellW, yCell + nPicH};
        RECT rcCut;
        if (IntersectRect(&rcCut, &rcCell, &rcClip)) {
            int nFlags = 0;
            if (pCtrl->GetAlpha() < 256) {
                pStrip->SetAlpha(pCtrl->GetAlpha());
                nFlags = DRAW_ALPHA;
            }
            if (pCtrl->IsMask())
                nFlags |= DRAW_COLORKEY;
            // The source start moves with the cut: if the clip hides the cell's left 5 pixels,
            // reading begins 5 pixels into the cell, so the visible part stays in place.
            pStrip->DrawRect(pCanvas, rcCut.left, rcCut.top, rcCut.right - rcCut.left, rcCut.bottom - rcCut.top,
                             nCell * nCellW + (rcCut.left - rc.left), rcCut.top - yCell, nFlags);
        }
    }
    const char* szCaption = pCtrl->GetCaption();
    ITTFont* pFont = pCtrl->GetFont();
    if (szCaption && *szCaption && pFont)
        pCanvas->DrawTextFontClip(pFont, rc.left + nCellW + nGap, rc.top + (nHeight - pFont->GetHeight()) / 2,
                                  szCaption, pCtrl->GetForeColor().GetWord(), rcClip, 1);
}

void XCheckBox::LoadImages()
{
    XControlBase::LoadImages();
    if (IBitmap* pImage = HoldImage(LoadKeyImage(m_pResObject, "stateimg")))
        m_pStateImage = pImage;
}

void XCheckBox::FreeImages()
{
    XControlBase::FreeImages();
}

int XCheckBox::OnMouseUp(int nButton, int nMods, int x, int y)
{
    if (HasCapture() && PtInRect(&m_rcRect, POINT{x, y})) {
        m_nCheck = m_nCheck ? 0 : 1;
        // Sent before the redraw and the base call, so a listener must not release the box at
        // once: its members are used afterwards.
        m_sigCheck.emit(m_nCheck);
        Invalidate(nullptr);
    }
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

void XCheckBox::OnMouseEnter()
{
    SetCursorType(1);
    XControlBase::OnMouseEnter();
}

void XCheckBox::OnMouseLeave()
{
    SetCursorType(0);
    XControlBase::OnMouseLeave();
}

void XCheckBox::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    // Whatever the base paints comes after the cell and the caption, and so over them.
    DrawStateCell(this, pCanvas, rcClip, m_pStateImage, m_nCheck, 5);
    XControlBase::Draw(pCanvas, rcClip);
}

namespace {

bool ReadCheckBoxKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pBox = dynamic_cast<XCheckBox*>(pCtrl);
    if (!pBox)
        return false;
    if (IBitmap* pImage = pBox->HoldImage(LoadKeyImage(pNode, "stateimg")))
        pBox->SetStateImage(pImage);
    // Absent, the colour stays as it was.
    CColor16 clr;
    if (ReadKeyColour(pNode, "forecolor", &clr))
        pBox->SetForeColor(clr);
    return true;
}

}  // namespace

const XWndType g_wndTypeCheckBox = WndTypeOf<XCheckBox>("checkbox", &ReadCheckBoxKeys);
