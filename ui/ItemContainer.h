// The control that holds rich text: lines of items laid out with optional wrapping, scrolled by
// attached bars, with the item under the mouse tracked and clicks handed to links. Text split
// over lines is held as pieces; the item they were cut from stays in the list of split sources
// and each piece names it by index (its group), so a click on any piece reaches the source once.
#pragma once
#include <cstdint>
#include <vector>

#include "common/Color16.h"
#include "ui/ControlBase.h"
#include "ui/LineParser.h"
#include "ui/RichLine.h"
#include "ui/WndType.h"

class XItem;
class XScrollBar;

class XItemContainer : public XControlBase, public XItemHost, public XItemSink {
public:
    XItemContainer();

    int IsTransparentAt(int x, int y) override;
    void SetRect(const RECT& rc) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    void Release() override;

    virtual void RemoveFirstLines(int nCount);
    virtual void Clear();
    // Always opens a line; it is the last one from then on.
    bool NewLine(int nAlign, int nSpacing) override;
    // False for no item, an invalid one, or one that cannot be placed; it then stays with the
    // caller. Otherwise the container owns it.
    bool AddItem(XItem* pItem, int bNewLine, int nAlign, int nSpacing) override;
    // Past the last line means the last line; nothing for an empty container or a negative index.
    virtual void ScrollToLine(int nIndex);
    virtual int GetLayoutWidth() { return m_nLayoutWidth; }

    void InvalidateItem(XLine* pLine, XItem* pItem) override;

    // These only store: placed lines stay as they are until the next item.
    void SetAutoWrap(int bWrap) { m_bAutoWrap = bWrap; }
    int GetAutoWrap() const { return m_bAutoWrap; }
    void SetLayoutWidth(int nWidth) { m_nLayoutWidth = nWidth; }
    void SetLayoutHeight(int nHeight) { m_nLayoutHeight = nHeight; }
    int GetLayoutHeight() const { return m_nLayoutHeight; }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // The index must lie in [0, GetLineCount()).
    XLine* GetLine(int nIndex) const { return m_lines[static_cast<size_t>(nIndex)]; }
    XLine* GetLastLine() const { return m_lines.empty() ? nullptr : m_lines.back(); }
    int GetSplitSourceCount() const { return static_cast<int>(m_sources.size()); }
    XItem* GetSplitSource(int nGroup) const;
    // Negative values become 0; the layout follows at the next SetRect or Clear.
    void SetMargin(int nMargin) { m_nMargin = nMargin < 0 ? 0 : nMargin; }
    int GetMargin() const { return m_nMargin; }
    void SetScrollPos(int x, int y);
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }
    // The bars belong to the owning view; the container only moves the text with them.
    void SetHScrollBar(XScrollBar* pBar);
    void SetVScrollBar(XScrollBar* pBar);
    XScrollBar* GetHScrollBar() const { return m_pHBar; }
    XScrollBar* GetVScrollBar() const { return m_pVBar; }
    int GetHoverLine() const { return m_nHoverLine; }
    int GetHoverItem() const { return m_nHoverItem; }

    // The text as an HTML page in the game's own bytes (GBK, declared as gb2312). A null title
    // gives the chat record's.
    bool ExportHtml(const char* szPath, const char* szTitle, CColor16 clrBack);

protected:
    ~XItemContainer() override;

    // Where the line sits within the layout width by its alignment.
    int GetAlignOffset(const XLine* pLine) const;
    XLine* OpenLine(int nAlign, int nSpacing);
    void RemoveLastLine();
    void UpdateHScroll();
    void UpdateVScroll();
    // Bottom of the last line with its spacing; 0 without lines.
    int ContentBottom() const;
    void SetHover(int nLine, int nItem);
    XItem* ItemAt(int nLine, int nItem) const;
    // The pieces the item was split into, first to last; the item alone when it is no piece.
    std::vector<XItem*> PiecesOf(int nLine, int nItem) const;
    void FreeAll();
    void DetachBar(XScrollBar*& pBar);

    void OnClickFocus() { SetFocus(); }
    void OnHScroll(int* pPos);
    void OnVScroll(int* pPos);

    std::vector<XItem*> m_sources;
    std::vector<XLine*> m_lines;
    int m_nHoverLine = -1;
    int m_nHoverItem = -1;
    int m_bAutoWrap = 0;
    int m_nLayoutWidth = 0;
    int m_nLayoutHeight = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    XScrollBar* m_pHBar = nullptr;
    XScrollBar* m_pVBar = nullptr;
    int m_nMargin = 0;
};

// The window script's "itemcontainer": "margin" (2) and "autowrap" (0).
extern const XWndType g_wndTypeItemContainer;
