/*
 * Lays items out left to right into one line, growing its width and height as they arrive, then
 * draws them or writes them as one HTML paragraph. Repaint requests from items go up to the host
 * together with the line.
 */
#include "ui/RichLine.h"

#include "platform/win/WinApi.h"
#include "ui/RichItem.h"

void XLine::InvalidateItem(XItem* pItem)
{
    if (m_pHost)
        m_pHost->InvalidateItem(this, pItem);
}

void XLine::AddItem(XItem* pItem)
{
    if (!pItem)
        return;
    m_items.push_back(pItem);
    pItem->SetLine(this);
    // The item's x is the width used before it: items of 30 and 20 pixels get 0 and 30, and the
    // used width ends at 50.
    pItem->SetX(m_nUsedWidth);
    m_nUsedWidth += pItem->GetWidth();
    if (m_nLayoutWidth < m_nUsedWidth)
        m_nLayoutWidth = m_nUsedWidth;
    if (m_nHeight < pItem->GetHeight())
        m_nHeight = pItem->GetHeight();
}

void XLine::ReleaseItems()
{
    for (XItem* pItem : m_items)
        pItem->Release();
    m_items.clear();
}

void XLine::Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha)
{
    if (m_items.empty())
        return;
    const RECT rcLine{x, y, x + m_nUsedWidth, y + m_nHeight};
    RECT rcShown;
    if (!IntersectRect(&rcShown, &rcLine, &rcClip))
        return;
    int xFlow = x;
    for (XItem* pItem : m_items) {
        const int nWidth = pItem->GetWidth();
        const int yItem = y + m_nHeight - pItem->GetHeight();
        switch (pItem->GetAlign()) {
        case 1:
            // Centred in the layout width: 40 pixels in 100 start 30 from x. The flow position
            // stays put.
            pItem->Draw(pCanvas, x + (m_nLayoutWidth - nWidth) / 2, yItem, rcClip, nAlpha);
            break;
        case 2:
            pItem->Draw(pCanvas, x + m_nLayoutWidth - nWidth, yItem, rcClip, nAlpha);
            break;
        default:
            pItem->Draw(pCanvas, xFlow, yItem, rcShown, nAlpha);
            xFlow += nWidth;
            break;
        }
    }
}

bool XLine::ExportHtml(FILE* pFile)
{
    if (!pFile)
        return false;
    static const char* const kAlign[] = {"left", "center", "right"};
    // An alignment outside 0 to 2 is written as left.
    const char* szAlign = m_nAlign >= 0 && m_nAlign <= 2 ? kAlign[m_nAlign] : kAlign[0];
    std::fprintf(pFile, "\r\n<p align=\"%s\">", szAlign);
    for (XItem* pItem : m_items)
        pItem->ExportHtml(pFile);
    std::fputs("</p>", pFile);
    return true;
}
