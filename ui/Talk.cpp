/*
 * Joins a scroll bar, an item container and a line parser into one text view. AddLine hands a line
 * to the parser, whose tag parsers put their items into the container; the container holds the
 * content and takes the mouse wheel. The constructor wires these parts together, and SetRect
 * divides the view between bar and text.
 */
#include "ui/Talk.h"

#include <string>

#include "engine/ResMgr.h"
#include "ui/ItemContainer.h"
#include "ui/ScrollBar.h"
#include "ui/TextScrollBar.h"

XTextScrollBar* NewRichViewBar(XControlBase* pView)
{
    auto* pBar = new XTextScrollBar;
    pBar->SetParent(pView);
    pBar->SetOwner(pView);
    pView->AddChild(pBar);
    // Hidden without asking the desktop: nothing is on the screen yet.
    pBar->SetStyle(XS_VISIBLE, false);
    pBar->SetStyle(1);
    const XArrowSize size = XScrollBar::GetDefaultArrowSize();
    // The height is used for both sides, and PlaceRichViewBar later takes this width as the width
    // of the whole bar.
    pBar->SetArrowSize(XArrowSize{size.cy, size.cy});
    pBar->SetRange(0, 0, false);
    pBar->SetPos(0, false);
    return pBar;
}

RECT PlaceRichViewBar(XTextScrollBar* pBar, const RECT& rcView)
{
    // Without a bar the text gets the whole view. With a 16 pixel arrow, a view from 10 to 210
    // puts the bar at 10 to 26 and the text at 26 to 210.
    RECT rcText = rcView;
    if (!pBar)
        return rcText;
    const int nWidth = pBar->GetArrowSize().cx;
    pBar->SetRect(RECT{rcView.left, rcView.top, rcView.left + nWidth, rcView.bottom});
    pBar->UpdateLayout();
    rcText.left += nWidth;
    return rcText;
}

XTalk::XTalk()
{
    m_pVBar = NewRichViewBar(this);
    m_pContainer = new XItemContainer;
    m_pContainer->SetParent(this);
    AddChild(m_pContainer);
    m_pContainer->SetVScrollBar(m_pVBar);
    m_parser.SetContainer(m_pContainer);
    // The tag parsers are members handed over by address, so the view itself keeps them alive for
    // the parser.
    m_parser.AddParser(&m_para);
    m_parser.AddParser(&m_text);
    m_parser.AddParser(&m_task);
    m_parser.AddParser(&m_image);
}

int XTalk::IsTransparentAt(int, int)
{
    return 0;
}

void XTalk::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    const RECT rcText = PlaceRichViewBar(m_pVBar, rc);
    if (!m_pContainer)
        return;
    m_pContainer->SetRect(rcText);
    // Follows SetRect because the layout size is read back from the container's new rectangle.
    m_pContainer->SetLayoutWidth(m_pContainer->GetWidth());
    m_pContainer->SetLayoutHeight(m_pContainer->GetHeight());
}

void XTalk::DrawBackground(ICanvas*, const RECT&) {}

int XTalk::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    if (!m_pContainer)
        return XControlBase::OnMouseWheel(nButtons, nMods, nDelta, x, y);
    return m_pContainer->OnMouseWheel(nButtons, nMods, nDelta, x, y);
}

void XTalk::OnTaskItem(const char*) {}

bool XTalk::AddLine(const char* szText)
{
    if (!szText)
        return false;
    // Works on a copy, as the caller's text is const. Of "a\n\n" one line feed remains.
    std::string strLine = szText;
    if (!strLine.empty() && strLine.back() == '\n')
        strLine.pop_back();
    return m_parser.ParseLine(strLine.c_str());
}

void XTalk::AddParser(CTagParser* pParser)
{
    m_parser.AddParser(pParser);
}

void XTalk::Clear()
{
    // Only the content goes; the tag parsers stay registered for the next AddLine.
    if (m_pContainer)
        m_pContainer->Clear();
}

// ---- window script ----

namespace {

bool ReadTalkKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pTalk = dynamic_cast<XTalk*>(pCtrl);
    if (!pTalk || !pNode || !pTalk->GetContainer())
        return false;
    int n = 0;
    pNode->GetInt("margin", &n, 2);
    pTalk->GetContainer()->SetMargin(n);
    // The rectangle came before the margin: the text is laid out again inside it.
    RECT rc;
    pTalk->GetRect(&rc);
    pTalk->SetRect(rc);
    return true;
}

}  // namespace

const XWndType g_wndTypeTalk = WndTypeOf<XTalk>("talk", &ReadTalkKeys);
