// The dialogue and task text of a window: markup whose links are task items, in an item
// container with a vertical bar on the left. A click on a task link reaches OnTaskItem, where a
// window that derives from the view reacts.
#pragma once
#include <cstdint>

#include "ui/ControlBase.h"
#include "ui/LineParser.h"
#include "ui/RichItem.h"
#include "ui/TagParser.h"
#include "ui/WndType.h"

class XItemContainer;
class XTextScrollBar;

class XTalk : public XControlBase, public XTaskHost {
public:
    XTalk();

    int IsTransparentAt(int x, int y) override;
    // The bar runs down the left edge; the text takes the rest, laid out over its full size.
    void SetRect(const RECT& rc) override;
    XCtrlType GetType() override { return XCtrlType::Talk; }
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;

    // The library does nothing with a task link; the window that owns the talk does.
    void OnTaskItem(const char* szTarget) override;

    // One trailing line feed is dropped; answers the parser's answer.
    bool AddLine(const char* szText);
    // One more tag parser after the view's own; it stays the caller's.
    void AddParser(CTagParser* pParser);
    void Clear();

    XItemContainer* GetContainer() const { return m_pContainer; }
    XTextScrollBar* GetScrollBar() const { return m_pVBar; }

protected:
    ~XTalk() override = default;

    XTextScrollBar* m_pVBar = nullptr;
    XItemContainer* m_pContainer = nullptr;
    XLineParser m_parser;
    CTagParserParagraph m_para;
    CTagParserText m_text;
    CTagParserTaskItem m_task{this};
    CTagParserImage m_image;
};

// The vertical bar the talk and chat views put on their left edge: a hidden child of the view,
// owned by it, square arrows as high as the desktop's bar picture, an empty range at 0.
XTextScrollBar* NewRichViewBar(XControlBase* pView);
// The bar down the view's left edge over its full height; the text gets the rest.
RECT PlaceRichViewBar(XTextScrollBar* pBar, const RECT& rcView);

// The window script's "talk": "margin" (2).
extern const XWndType g_wndTypeTalk;
