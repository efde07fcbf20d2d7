/*
 * Draws a single outlined text with optional rules beside it and reads the label's extra keys from
 * the window script. Draw places the text by margin and alignment first, then measures the rules
 * from where the text landed, so a change to the placement moves the rules too.
 */
#include "ui/Label.h"

#include "engine/Canvas.h"
#include "engine/ResMgr.h"

void XLabel::Draw(ICanvas* pCanvas, const RECT& rcClip)
{
    const RECT& rc = m_rcRect;
    const int yMid = rc.top + GetHeight() / 2;
    // Rules take the text's colour.
    const uint16_t wRule = m_clrFore.GetWord();
    ITTFont* pFont = GetFont();
    if (!m_strCaption.empty()) {
        // Without a font the text counts as zero wide; the rules are still drawn, parted around
        // the same point.
        const int w = pFont ? pFont->GetTextWidth(m_strCaption.c_str()) : 0;
        const int h = pFont ? pFont->GetHeight() : 0;
        int x = rc.left + m_nMargin;
        if (m_nTextAlign == 1)
            x = rc.left + (GetWidth() - w) / 2;
        else if (m_nTextAlign == 2)
            x = rc.left + GetWidth() - w - m_nMargin;
        if (pFont)
            pCanvas->DrawTextFontOutlineClip(pFont, x, rc.top + (GetHeight() - h) / 2, m_strCaption.c_str(),
                                             m_clrFore.GetWord(), m_clrBack.GetWord(), rcClip, 1);
        if (m_bSpaceLine) {
            // A rule starts 30 pixels from the text and is left out when no room remains. Text 40
            // wide, centred in a label from 0 to 200, starts at 80, so the rules run from 50 to 0
            // and from 150 to 200.
            if (x - 30 > rc.left)
                pCanvas->DrawHLine(x - 30, rc.left, yMid, wRule);
            if (rc.right > x + w + 30)
                pCanvas->DrawHLine(x + w + 30, rc.right, yMid, wRule);
        }
    } else if (m_bSpaceLine) {
        // Two rules that meet at the alignment's point cross the whole width.
        int p = rc.left;
        if (m_nTextAlign == 1)
            p = rc.left + GetWidth() / 2;
        else if (m_nTextAlign == 2)
            p = rc.right;
        pCanvas->DrawHLine(p, rc.left, yMid, wRule);
        pCanvas->DrawHLine(p + 1, rc.right, yMid, wRule);
    }
    XControlBase::Draw(pCanvas, rcClip);
}

namespace {

bool ReadLabelKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pLabel = dynamic_cast<XLabel*>(pCtrl);
    if (!pLabel || !pNode)
        return false;
    int n = 0;
    pNode->GetInt("margin", &n, 2);
    pLabel->SetMargin(n);
    pNode->GetInt("SpaceLine", &n, 0);
    pLabel->SetSpaceLine(n);
    return true;
}

}  // namespace

const XWndType g_wndTypeLabel = WndTypeOf<XLabel>("label", &ReadLabelKeys);
