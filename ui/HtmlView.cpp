#include "ui/HtmlView.h"

#include "engine/ResMgr.h"
#include "ui/Desktop.h"
#include "ui/FileHelper.h"
#include "ui/ItemContainer.h"
#include "ui/TextScrollBar.h"

namespace {

// The deferred message that loads the last clicked jump target.
constexpr UINT kMsgNavigate = WM_USER + 19;

XTextScrollBar* MakeBar(XHtmlView* pView, int nStyle)
{
    auto* pBar = new XTextScrollBar;
    pBar->SetParent(pView);
    pBar->SetOwner(pView);
    pView->AddChild(pBar);
    pBar->SetStyle(nStyle);
    const int h = XScrollBar::GetDefaultArrowSize().cy;
    pBar->SetArrowSize(XArrowSize{h, h});
    pBar->SetRange(0, 0, false);
    pBar->SetPos(0, false);
    return pBar;
}

}  // namespace

XHtmlView::XHtmlView()
{
    m_pHBar = MakeBar(this, 0);
    // Hidden without asking the desktop: nothing is on the screen yet. The vertical bar stays
    // shown for the game's windows; the first layout settles both.
    m_pHBar->SetStyle(XS_VISIBLE, false);
    m_pVBar = MakeBar(this, 1);
    m_pContainer = new XItemContainer;
    m_pContainer->SetParent(this);
    AddChild(m_pContainer);
    m_pContainer->SetMargin(2);
    m_pContainer->SetHScrollBar(m_pHBar);
    m_pContainer->SetVScrollBar(m_pVBar);
    m_parser.SetContainer(m_pContainer);
    for (CTagParser* pParser :
         std::initializer_list<CTagParser*>{&m_paraParser, &m_textParser, &m_jumpParser, &m_markParser, &m_imageParser})
        m_parser.AddParser(pParser);
}

int XHtmlView::IsTransparentAt(int, int)
{
    return 0;
}

void XHtmlView::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    const XArrowSize szH = m_pHBar->GetArrowSize();
    const XArrowSize szV = m_pVBar->GetArrowSize();
    // The strips stay reserved whether the bars show or not, so the text never jumps.
    m_pHBar->SetRect(RECT{rc.left, rc.bottom - szH.cy, rc.right - szV.cx, rc.bottom});
    m_pVBar->SetRect(RECT{rc.right - szV.cx, rc.top, rc.right, rc.bottom});
    m_pHBar->SetArrowSize(szH);
    m_pVBar->SetArrowSize(szV);
    m_pHBar->UpdateLayout();
    m_pVBar->UpdateLayout();
    m_pContainer->SetRect(RECT{rc.left, rc.top, rc.right - szV.cx, rc.bottom - szH.cy});
}

int XHtmlView::OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y)
{
    return m_pContainer->OnMouseWheel(nButtons, nMods, nDelta, x, y);
}

int XHtmlView::OnKeyDown(int nKey, int nMods)
{
    return m_pContainer->OnKeyDown(nKey, nMods);
}

int XHtmlView::OnKeyUp(int nKey, int nMods)
{
    return m_pContainer->OnKeyUp(nKey, nMods);
}

void XHtmlView::DrawBackground(ICanvas*, const RECT&) {}

int XHtmlView::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != kMsgNavigate)
        return XControlBase::OnMessage(uMsg, wParam, lParam);
    const std::string strTarget = std::move(m_strPending);
    m_strPending.clear();
    if (!strTarget.empty())
        Navigate(strTarget.c_str());
    return 0;
}

bool XHtmlView::CJumps::Navigate(const char* szTarget)
{
    if (!szTarget || !*szTarget)
        return false;
    m_view.m_strPending = szTarget;
    m_view.GetDesktop()->PostMessage(kMsgNavigate, &m_view, 0);
    return true;
}

// ---- history ----

bool XHtmlView::CanBack() const
{
    return m_nHistory > 0 && m_nHistory < static_cast<int>(m_history.size());
}

bool XHtmlView::CanForward() const
{
    return m_nHistory >= 0 && m_nHistory < static_cast<int>(m_history.size()) - 1;
}

bool XHtmlView::Back()
{
    if (!CanBack())
        return false;
    --m_nHistory;
    // Copied: the load may not touch the history, but the entry must outlive any change to it.
    const std::string strTarget = m_history[static_cast<size_t>(m_nHistory)];
    return LoadPage(strTarget.c_str());
}

bool XHtmlView::Forward()
{
    if (!CanForward())
        return false;
    ++m_nHistory;
    const std::string strTarget = m_history[static_cast<size_t>(m_nHistory)];
    return LoadPage(strTarget.c_str());
}

bool XHtmlView::Navigate(const char* szTarget)
{
    if (!szTarget)
        return false;
    const std::string strTarget = szTarget;
    if (CanForward())
        m_history.resize(static_cast<size_t>(m_nHistory) + 1);
    m_history.push_back(strTarget);
    m_nHistory = static_cast<int>(m_history.size()) - 1;
    return LoadPage(strTarget.c_str());
}

// ---- links and bookmarks ----

void XHtmlView::AddLink(const char* szTarget, int bVisited)
{
    m_links.emplace(m_strPage + (szTarget ? szTarget : ""), bVisited);
}

void XHtmlView::SetLinkVisited(const char* szTarget, int bVisited)
{
    const auto it = m_links.find(m_strPage + (szTarget ? szTarget : ""));
    if (it != m_links.end())
        it->second = bVisited;
}

int XHtmlView::IsLinkVisited(const char* szTarget) const
{
    const auto it = m_links.find(m_strPage + (szTarget ? szTarget : ""));
    return it == m_links.end() ? 0 : it->second;
}

void XHtmlView::AddBookmark(const char* szName)
{
    m_bookmarks.emplace(m_strPage + "#" + (szName ? szName : ""), m_pContainer->GetLineCount() - 1);
}

void XHtmlView::GotoBookmark(const char* szName)
{
    const auto it = m_bookmarks.find(m_strPage + "#" + (szName ? szName : ""));
    if (it != m_bookmarks.end())
        m_pContainer->ScrollToLine(it->second);
}

// ---- pages ----

void XHtmlView::AddParser(CTagParser* pParser)
{
    m_parser.AddParser(pParser);
}

bool XHtmlView::AddLine(const char* szText)
{
    if (!szText || !*szText)
        return true;
    std::string strLine = szText;
    if (strLine.back() == '\n')
        strLine.pop_back();
    return m_parser.ParseLine(strLine.c_str());
}

void XHtmlView::SetBasePath(const char* szPath)
{
    m_strBasePath = szPath ? szPath : "";
    if (!m_strBasePath.empty() && m_strBasePath.back() != '\\' && m_strBasePath.back() != '/')
        m_strBasePath += '\\';
}

bool XHtmlView::LoadPage(const char* szTarget)
{
    const std::string strTarget = szTarget ? szTarget : "";
    const size_t nMark = strTarget.find('#');
    if (nMark == std::string::npos)
        return LoadFile(strTarget.c_str());
    if (nMark == 0) {
        GotoBookmark(strTarget.c_str() + 1);
        return true;
    }
    // A page that failed to load is not the one the mark belongs to.
    if (!LoadFile(strTarget.substr(0, nMark).c_str()))
        return false;
    GotoBookmark(strTarget.c_str() + nMark + 1);
    return true;
}

bool XHtmlView::LoadFile(const char* szName)
{
    if (!szName || !*szName)
        return true;
    std::vector<std::string> entries;
    // The page path changes only with a page read: the links and marks of the page still
    // shown must keep theirs.
    if (!FileHelper::ReadTarget(m_strBasePath, szName, entries, m_strPage))
        return false;
    m_pContainer->Clear();
    for (std::string& strEntry : entries) {
        if (!strEntry.empty() && strEntry.back() == '\n')
            strEntry.pop_back();
        m_parser.ParseLine(strEntry.c_str());
    }
    Invalidate(nullptr);
    return true;
}

// ---- window script ----

namespace {

bool ReadHtmlViewKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pView = dynamic_cast<XHtmlView*>(pCtrl);
    if (!pView || !pNode)
        return false;
    // A view in a script window shows its bars only when its text needs them.
    pView->GetVScrollBar()->SetStyle(XS_VISIBLE, false);
    int nMargin = 0;
    pNode->GetInt("margin", &nMargin, 2);
    pView->GetContainer()->SetMargin(nMargin);
    // The rectangle came before the margin: the text is laid out inside it again.
    RECT rc;
    pView->GetRect(&rc);
    pView->SetRect(rc);
    return true;
}

}  // namespace

const XWndType g_wndTypeHtmlView = WndTypeOf<XHtmlView>("html", &ReadHtmlViewKeys);
