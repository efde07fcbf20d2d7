// A list of text items in rows of one height with one selected item, scrolled by a vertical
// scroll bar it owns on its right edge. The top row is the scroll bar's position.
#pragma once
#include <string>
#include <vector>

#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XScrollBar;

class XListBox : public XControlBase {
public:
    struct SItem {
        int nData = 0;
        std::string strText;
    };

    // Starts with a hidden vertical scroll bar of its own.
    XListBox();

    int IsTransparentAt(int x, int y) override;
    // The scroll bar follows to the right edge; the rows are counted again.
    void SetRect(const RECT& rc) override;
    XCtrlType GetType() override { return XCtrlType::ListBox; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

    virtual void SetSorted(int bSorted) { m_bSorted = bSorted; }
    virtual int IsSorted() { return m_bSorted; }
    virtual int GetCount() { return static_cast<int>(m_Items.size()); }
    // -1 above the first row or below the last item.
    virtual int IndexFromPoint(int x, int y);
    virtual void SetRowHeight(int nHeight);
    // Measured from the font the first time it is asked.
    virtual int GetRowHeight();
    virtual int SetTopIndex(int nIndex);
    virtual int GetTopIndex();
    // The new count; 0 for a null text. Sorted lists keep equal texts in the order they came.
    virtual int AddItem(const char* szText, int nData);
    virtual int AddString(const char* szText) { return AddItem(szText, 0); }
    // 1 when removed. The selection follows its item and the scroll range shrinks.
    virtual int DeleteItem(int nIndex);
    // 1 when inserted before the item at nIndex; a negative index is refused.
    virtual int InsertItem(int nIndex, const char* szText);
    virtual void ResetContent();
    // The first item at or after nStart with exactly this text, else -1.
    virtual int FindString(int nStart, const char* szText);
    virtual int SelectString(int nStart, const char* szText);
    // Null outside the items.
    virtual const char* GetText(int nIndex);
    virtual int SetItemData(int nIndex, int nData);
    virtual int GetItemData(int nIndex);
    // The selection now: -1 for an index past the items; the current index is answered silently.
    virtual int SetCurSel(int nIndex);
    virtual int GetCurSel() { return m_nCurSel; }
    // The current bar is destroyed; the new one is expected among the children already.
    virtual void SetScrollBar(XScrollBar* pBar);
    // Every piece between separators becomes an item, empty ones too, whatever their length.
    virtual void AddStrings(const char* szText, char cSeparator);

    XScrollBar* GetScrollBar() const { return m_pScrollBar; }
    int GetVisibleRows() const { return m_nVisibleRows; }

    // With a pointer to the selected index, and to the scroll position.
    signal1<int*> m_sigSelChanged;
    signal1<int*> m_sigScrolled;

protected:
    ~XListBox() override = default;

    void OnScroll(int* pPos);
    // How wide the visible bar is, else 0.
    int BarWidth();
    // The bar's range after the item count changed: shown with the overflow, hidden without.
    void FitScrollRange();

    int m_nCurSel = -1;
    std::vector<SItem> m_Items;
    XScrollBar* m_pScrollBar = nullptr;
    int m_nVisibleRows = 0;
    int m_nRowHeight = 0;
    int m_bSorted = 0;
};

// How the window script builds a node under a parent (its CreateXWindow).
using PFN_CreateXWindow = XControlBase* (*)(XControlBase* pParent, IResNode* pNode, int nId, XControlBase* pExisting);
// The builder the list box's script row uses for its first child; until it is given, child nodes
// are not built.
void SetListBoxChildBuilder(PFN_CreateXWindow pfnCreate);
// The window script's "listbox": the first child node becomes the scroll bar (anything else is
// refused with an error line and destroyed), then "context" gives the items.
bool ReadListBoxKeys(XControlBase* pCtrl, IResNode* pNode, PFN_CreateXWindow pfnCreate);
extern const XWndType g_wndTypeListBox;
