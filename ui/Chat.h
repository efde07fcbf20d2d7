// A scrolling log of markup lines: a parser from outside feeds the item container, the oldest
// quarter goes once the log passes its maximum, and the newest line stays in sight unless
// auto scroll is off.
#pragma once
#include <cstdint>

#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XItemContainer;
class XLineParser;
class XTextScrollBar;

class XChat : public XControlBase {
public:
    static constexpr int MAX_LINES = 500;

    XChat();

    // Clicks go through a disabled chat to what lies under it.
    int IsTransparentAt(int x, int y) override;
    void SetRect(const RECT& rc) override;
    XCtrlType GetType() override { return XCtrlType::Chat; }
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    int OnKeyUp(int nKey, int nMods) override;

    // The parser is pointed at the chat's text and kept, not owned; null keeps the old one.
    void SetLineParser(XLineParser* pParser);
    XLineParser* GetLineParser() const { return m_pParser; }
    // False without a parser.
    bool AddLine(const char* szText);
    void Clear();

    void SetMargin(int nMargin);
    void SetAutoWrap(int bWrap);
    void SetAutoScroll(int bAuto) { m_bAutoScroll = bAuto; }
    int GetAutoScroll() const { return m_bAutoScroll; }
    int GetMaxLines() const { return m_nMaxLines; }
    XItemContainer* GetContainer() const { return m_pContainer; }
    XTextScrollBar* GetScrollBar() const { return m_pVBar; }

protected:
    ~XChat() override = default;

    void TrimAndScroll();

    int m_bAutoScroll = 1;
    int m_nMaxLines = MAX_LINES;
    XTextScrollBar* m_pVBar = nullptr;
    XItemContainer* m_pContainer = nullptr;
    XLineParser* m_pParser = nullptr;
};

// The window script's "chat": "margin" (2) and "autowrap" (0).
extern const XWndType g_wndTypeChat;
