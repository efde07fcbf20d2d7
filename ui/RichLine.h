// One laid-out line of rich text. The line owns its items; the container that made it places
// the line (top, layout width) and shifts it by its alignment before drawing.
#pragma once
#include <cstdio>
#include <vector>

#include "platform/win/WinTypes.h"

class ICanvas;
class XItem;
class XLine;

// The one thing a line asks of the container it belongs to.
class XItemHost {
public:
    // A null item means the whole line.
    virtual void InvalidateItem(XLine* pLine, XItem* pItem) = 0;

protected:
    ~XItemHost() = default;
};

class XLine {
public:
    XLine(int nAlign, XItemHost* pHost) : m_nAlign(nAlign), m_pHost(pHost) {}
    virtual ~XLine() = default;
    XLine(const XLine&) = delete;
    XLine& operator=(const XLine&) = delete;

    virtual void InvalidateItem(XItem* pItem);
    // Items are bottom-aligned; flow items run from x, centred and right ones sit by themselves
    // in the layout width.
    virtual void Draw(ICanvas* pCanvas, int x, int y, const RECT& rcClip, int nAlpha);

    void AddItem(XItem* pItem);
    void ReleaseItems();
    // "<p align=...>", the items, "</p>", with CR LF written as it stands.
    bool ExportHtml(FILE* pFile);

    const std::vector<XItem*>& GetItems() const { return m_items; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    XItem* GetItem(int nIndex) const { return m_items[static_cast<size_t>(nIndex)]; }
    int GetAlign() const { return m_nAlign; }
    int GetUsedWidth() const { return m_nUsedWidth; }
    void SetLayoutWidth(int nWidth) { m_nLayoutWidth = nWidth; }
    int GetLayoutWidth() const { return m_nLayoutWidth; }
    int GetHeight() const { return m_nHeight; }
    void SetTop(int nTop) { m_nTop = nTop; }
    int GetTop() const { return m_nTop; }
    void SetSpacing(int nSpacing) { m_nSpacing = nSpacing; }
    int GetSpacing() const { return m_nSpacing; }
    XItemHost* GetHost() const { return m_pHost; }

private:
    std::vector<XItem*> m_items;
    int m_nAlign = 0;
    int m_nUsedWidth = 0;
    int m_nLayoutWidth = 0;
    int m_nHeight = 0;
    int m_nTop = 0;
    int m_nSpacing = 0;
    XItemHost* m_pHost = nullptr;
};
