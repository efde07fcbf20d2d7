// A list box whose rows its window draws and answers: the list keeps the items, the selection
// and the scroll bar, and tells a listener what happens on which row.
#pragma once
#include <cstdint>

#include "ui/ListBox.h"

// The window behind an extended list box; every call does nothing unless overridden. The data
// is the row's item data, 0 for a row past the last item.
class IListBoxExListener {
public:
    virtual void OnListBoxDrawRow(ICanvas* /*pCanvas*/, const RECT& /*rcRow*/, int /*nRow*/, int /*nData*/) {}
    // A second press of the same button on the same row within the double-click time.
    virtual void OnListBoxDblClick(int /*nButton*/, int /*nRow*/, int /*nData*/) {}
    virtual void OnListBoxClick(int /*nButton*/, int /*nRow*/, int /*nData*/) {}
    virtual void OnListBoxMouseUp(int /*nButton*/, int /*nRow*/, int /*nData*/) {}
    virtual void OnListBoxHover(int /*nRow*/, int /*nData*/) {}

protected:
    ~IListBoxExListener() = default;
};

class XListBoxEx : public XListBox {
public:
    static constexpr uint32_t DOUBLE_CLICK_MS = 400;

    // Always true.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // Not owned: the window that sets it outlives its list.
    void SetListener(IListBoxExListener* pListener) { m_pListener = pListener; }
    // Shows the bar with the rows that do not fit, scrolled to nTop; hides it, at the top, when
    // every row fits.
    void UpdateScroll(int nTop);
    // The row under a height of the screen, counted from the top row; past the items too.
    int RowFromPoint(int y);

    int IsTransparentAt(int, int) override { return 0; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~XListBoxEx() override = default;

private:
    bool IsOnScrollBar(int x, int y);
    int RowData(int nRow) { return nRow >= 0 && nRow < GetCount() ? GetItemData(nRow) : 0; }

    IListBoxExListener* m_pListener = nullptr;
    uint32_t m_uLastPress = 0;
    int m_nLastRow = -1;
    int m_nLastButton = MOUSE_LEFT;
};
