/*
 * Keeps a link's shown colour in step with the pointer and with whether it was clicked, and
 * announces its URL on release. The mouse handlers choose the current colour and Draw only uses
 * it, so a new state has to set that colour and invalidate.
 */
#include "ui/LinkText.h"

#include "engine/Canvas.h"
#include "engine/ResMgr.h"

XLinkText::XLinkText()
{
    m_clrNotVisited.SetRGB(0, 0, 255);
    m_clrVisited.SetRGB(128, 0, 128);
    m_clrRollover.SetRGB(255, 0, 0);
    m_clrCurrent = m_clrNotVisited;
}

void XLinkText::SetNotVisitedColor(int nRed, int nGreen, int nBlue)
{
    m_clrNotVisited.SetRGB(nRed, nGreen, nBlue);
    if (!m_bVisited)
        m_clrCurrent = m_clrNotVisited;
}

int XLinkText::OnMouseUp(int nButton, int nMods, int x, int y)
{
    // The capture is tested before the base handler gets the release. Listeners receive a pointer
    // into the link's own string, good only until the URL changes.
    if (HasCapture()) {
        m_bVisited = 1;
        // The visited colour shows from the next leave.
        m_sigLink.emit(m_strUrl.c_str());
    }
    return XControlBase::OnMouseUp(nButton, nMods, x, y);
}

void XLinkText::OnMouseEnter()
{
    SetCursorType(1);
    m_clrCurrent = m_clrRollover;
    Invalidate(nullptr);
}

void XLinkText::OnMouseLeave()
{
    SetCursorType(0);
    // Leaving is where a click made under the pointer first changes the resting colour.
    m_clrCurrent = m_bVisited ? m_clrVisited : m_clrNotVisited;
    Invalidate(nullptr);
}

void XLinkText::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    ITTFont* pFont = GetFont();
    // The text is inset 2 pixels and centred in height: a 12 pixel font in a 20 pixel link starts
    // 4 down.
    if (!m_strCaption.empty() && pFont)
        pCanvas->DrawTextFontClip(pFont, m_rcRect.left + 2, m_rcRect.top + (GetHeight() - pFont->GetHeight()) / 2,
                                  m_strCaption.c_str(), m_clrCurrent.GetWord(), rcClip, 1);
    XControlBase::Draw(pCanvas, rcClip);
}

namespace {

bool ReadLinkKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pLink = dynamic_cast<XLinkText*>(pCtrl);
    if (!pLink || !pNode)
        return false;
    // A colour not given whole keeps the constructor's.
    int rgb[3] = {};
    // The array is shared by the three keys, so values left from an earlier key must not be used
    // when fewer than three arrive.
    if (pNode->GetIntArray("notvisitedcolor", rgb, 3) >= 3)
        pLink->SetNotVisitedColor(rgb[0], rgb[1], rgb[2]);
    if (pNode->GetIntArray("visitedcolor", rgb, 3) >= 3)
        pLink->SetVisitedColor(rgb[0], rgb[1], rgb[2]);
    if (pNode->GetIntArray("rollovercolor", rgb, 3) >= 3)
        pLink->SetRolloverColor(rgb[0], rgb[1], rgb[2]);
    pLink->SetURL(pNode->GetString("url"));
    return true;
}

}  // namespace

const XWndType g_wndTypeLinkText = WndTypeOf<XLinkText>("linktext", &ReadLinkKeys);
