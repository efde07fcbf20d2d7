/*
 * Shows a scrolling text by delegating to an item container and a scroll bar, both made in the
 * constructor. A line goes through the outside parser, which has been pointed at the container;
 * TrimAndScroll then limits the length and follows the end. SetLineParser must therefore come
 * before the first AddLine. Wheel and key input go straight to the container.
 */
#include "ui/Chat.h"

#include "engine/ResMgr.h"
#include "ui/ItemContainer.h"
#include "ui/LineParser.h"
#include "ui/ScrollBar.h"
#include "ui/Talk.h"
#include "ui/TextScrollBar.h"

XChat::XChat()
{
    m_pVBar = NewRichViewBar(this);
    m_pContainer = new XItemContainer;
    m_pContainer->SetParent(this);
    // As a child, the container is ended by Destroy along with the chat.
    AddChild(m_pContainer);
    m_pContainer->SetAutoWrap(1);
    m_pContainer->SetVScrollBar(m_pVBar);
}

int XChat::IsTransparentAt(int, int)
{
    return IsEnabled() ? 0 : 1;
}

void XChat::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    const RECT rcText = PlaceRichViewBar(m_pVBar, rc);
    if (m_pContainer)
        m_pContainer->SetRect(rcText);
}

void XChat::DrawBackground(ICanvas*, const RECT&) {}

int XChat::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    if (!m_pContainer)
        return XControlBase::OnMouseWheel(nButtons, nMods, nDelta, x, y);
    return m_pContainer->OnMouseWheel(nButtons, nMods, nDelta, x, y);
}

int XChat::OnKeyDown(int nKey, int nMods)
{
    return m_pContainer ? m_pContainer->OnKeyDown(nKey, nMods) : XControlBase::OnKeyDown(nKey, nMods);
}

int XChat::OnKeyUp(int nKey, int nMods)
{
    return m_pContainer ? m_pContainer->OnKeyUp(nKey, nMods) : XControlBase::OnKeyUp(nKey, nMods);
}

void XChat::SetLineParser(XLineParser* pParser)
{
    if (!pParser)
        return;
    pParser->SetContainer(m_pContainer);
    m_pParser = pParser;
}

bool XChat::AddLine(const char* szText)
{
    if (!m_pParser || !szText)
        return false;
    m_pParser->ParseLine(szText);
    TrimAndScroll();
    return true;
}

void XChat::Clear()
{
    if (!m_pContainer)
        return;
    m_pContainer->Clear();
    TrimAndScroll();
}

void XChat::SetMargin(int nMargin)
{
    if (m_pContainer)
        m_pContainer->SetMargin(nMargin);
}

void XChat::SetAutoWrap(int bWrap)
{
    if (m_pContainer)
        m_pContainer->SetAutoWrap(bWrap);
}

// With the maximum of 500, reaching 501 lines drops 125 and leaves 376, so the next trim comes 125
// lines later. The container scrolls by a negative offset: with the bar's maximum at 300,
// GetScrollY is -300 when the end is in sight, and the bar is then left alone.
void XChat::TrimAndScroll()
{
    if (!m_pContainer)
        return;
    // A quarter at a time, so a busy log is not trimmed on every line.
    if (m_pContainer->GetLineCount() > m_nMaxLines)
        m_pContainer->RemoveFirstLines(m_nMaxLines / 4);
    if (!m_bAutoScroll || !m_pVBar || !m_pVBar->IsEnabled())
        return;
    // Through the bar's signal the text moves so that its last line sits at the bottom.
    if (-m_pContainer->GetScrollY() != m_pVBar->GetMax())
        m_pVBar->SetPos(m_pVBar->GetMax(), true);
}

// ---- window script ----

namespace {

bool ReadChatKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pChat = dynamic_cast<XChat*>(pCtrl);
    if (!pChat || !pNode)
        return false;
    int n = 0;
    pNode->GetInt("margin", &n, 2);
    pChat->SetMargin(n);
    // Without the key wrapping goes off, although the constructor turned it on.
    pNode->GetInt("autowrap", &n, 0);
    pChat->SetAutoWrap(n);
    // The rectangle came before the margin: the text is laid out again inside it.
    RECT rc;
    pChat->GetRect(&rc);
    pChat->SetRect(rc);
    return true;
}

}  // namespace

const XWndType g_wndTypeChat = WndTypeOf<XChat>("chat", &ReadChatKeys);
