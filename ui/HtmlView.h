// The page view: rich-text pages fed line by line or read from page files, with links between
// pages and to bookmarks, a back and forward history and a record of visited links per page.
// A frame around an item container with its two text scroll bars.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/ControlBase.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/TagParser.h"
#include "ui/WndType.h"

class XItemContainer;
class XTextScrollBar;

class XHtmlView : public XControlBase {
public:
    XHtmlView();

    int IsTransparentAt(int x, int y) override;
    void SetRect(const RECT& rc) override;
    XCtrlType GetType() override { return XCtrlType::HtmlView; }
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    int OnKeyUp(int nKey, int nMods) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    // Runs a jump link's navigation once the click that asked for it is over.
    int OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    virtual bool Back();
    virtual bool Forward();
    virtual bool CanBack() const;
    virtual bool CanForward() const;
    // Drops the entries ahead of the current one, appends the target and loads it. False when
    // the target's page could not be read.
    virtual bool Navigate(const char* szTarget);
    // The link tables are keyed by the current page, so pages never mix.
    virtual void SetLinkVisited(const char* szTarget, int bVisited);
    // The first binding of a name in a page wins.
    virtual void AddBookmark(const char* szName);
    virtual void AddLink(const char* szTarget, int bVisited);
    virtual int IsLinkVisited(const char* szTarget) const;

    void AddParser(CTagParser* pParser);
    // One markup line of a page its owner feeds; a trailing line feed is dropped.
    bool AddLine(const char* szText);
    // A non-empty path gets a closing '\'.
    void SetBasePath(const char* szPath);
    const std::string& GetBasePath() const { return m_strBasePath; }
    // "page", "page#mark" or "#mark" within the current page. False when the page could not be read.
    bool LoadPage(const char* szTarget);
    // A page under the base path; one that cannot be read, or would lie outside it, is logged
    // and leaves the page and its path as they were.
    bool LoadFile(const char* szName);
    void GotoBookmark(const char* szName);

    XItemContainer* GetContainer() const { return m_pContainer; }
    XTextScrollBar* GetHScrollBar() const { return m_pHBar; }
    XTextScrollBar* GetVScrollBar() const { return m_pVBar; }
    XLineParser& GetLineParser() { return m_parser; }
    const std::string& GetPagePath() const { return m_strPage; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int GetHistoryIndex() const { return m_nHistory; }

protected:
    ~XHtmlView() override = default;

private:
    // What the page's links and bookmarks reach. A click must not navigate at once: the new
    // page frees the clicked item while the container still walks its pieces.
    class CJumps final : public XJumpHost {
    public:
        explicit CJumps(XHtmlView& view) : m_view(view) {}
        void SetLinkVisited(const char* szTarget, int bVisited) override { m_view.SetLinkVisited(szTarget, bVisited); }
        int IsLinkVisited(const char* szTarget) override { return m_view.IsLinkVisited(szTarget); }
        void AddLink(const char* szTarget, int bVisited) override { m_view.AddLink(szTarget, bVisited); }
        void AddBookmark(const char* szName) override { m_view.AddBookmark(szName); }
        bool Navigate(const char* szTarget) override;

    private:
        XHtmlView& m_view;
    };

    XTextScrollBar* m_pHBar = nullptr;
    XTextScrollBar* m_pVBar = nullptr;
    XItemContainer* m_pContainer = nullptr;
    XLineParser m_parser;
    CJumps m_jumps{*this};
    CTagParserParagraph m_paraParser;
    CTagParserText m_textParser;
    CTagParserJump m_jumpParser{&m_jumps};
    CTagParserBookmarkEx m_markParser{&m_jumps};
    CTagParserImage m_imageParser;
    std::unordered_map<std::string, int> m_links;
    std::unordered_map<std::string, int> m_bookmarks;
    std::string m_strBasePath;
    std::string m_strPage;
    std::vector<std::string> m_history;
    int m_nHistory = 0;
    // The target of the last jump click, loaded at the desktop's next message.
    std::string m_strPending;
};

// The window script's "html": "margin" (2).
extern const XWndType g_wndTypeHtmlView;
