// The bag (window 63), a page beside the hero panel: the user's goods in a grid, a button that
// sorts them and one that takes up the sell tool. Neither works while a level runs. Closing it
// outside a level saves the profile.
#pragma once
#include <string>

#include "ui/MainWnd.h"
#include "wnd/ViewBoxHandler.h"

class XButton;
class XViewBoxMgr;

class CWndBag : public XMainWnd {
public:
    static constexpr int CHILD_GRID = 2;
    static constexpr int CHILD_ARRANGE = 3;
    static constexpr int CHILD_SELL = 4;
    // The cursor that shows the sell tool.
    static constexpr int CURSOR_SELL = 7;

    // From the window script's node of nWndId, hidden. False when the grid or a button is
    // missing.
    bool Create(int nWndId);

    // Goods events show each box's goods again.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    void OnShow(bool bShow) override;

    // Every GBK full-width comma of the text as ",", read character by character so that a
    // pair of bytes across two characters is left alone.
    static std::string WithPlainCommas(const char* szText);

    XViewBoxMgr* GetGrid() const { return m_pGrid; }
    XButton* GetArrangeButton() const { return m_pArrange; }
    XButton* GetSellButton() const { return m_pSell; }

protected:
    ~CWndBag() override;

private:
    // The user's bag, put in the grid each time: the window may be made before the user
    // manager starts.
    CContainer* Bag();
    void OnArrange();
    void OnSell();

    XViewBoxMgr* m_pGrid = nullptr;
    XButton* m_pArrange = nullptr;
    XButton* m_pSell = nullptr;
    XBagBoxHandler m_BagHandler;
};
