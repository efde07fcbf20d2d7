// The drop list (window 84): a list of texts under a selector, answering the chosen row to the
// window that filled it. Any message fills it: the message is the reply, a the owner's window
// id, b the texts (a std::vector<std::string>); it closes on a choice or when another window
// becomes active.
#pragma once
#include <cstdint>

#include "ui/MainWnd.h"
#include "wnd/ListBoxEx.h"

class CWndDropList : public XMainWnd, public IListBoxExListener {
public:
    static constexpr int CHILD_BACK = 0;
    static constexpr int CHILD_LIST = 1;
    static constexpr int ROW_HEIGHT = 20;
    static constexpr int MAX_ROWS = 10;
    // The list stands this far inside the background on every side.
    static constexpr int LIST_INSET = 3;
    static constexpr uint32_t HOVER_FILL = 0x7D327C;
    static constexpr uint32_t TEXT_COLOUR = 0x32FF32;

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // the children it uses is missing or of another class.
    bool Create(int nWndId);

    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // The background takes the whole rectangle, the list the rectangle within the inset.
    void SetRect(const RECT& rc) override;
    int Show(bool bShow) override;
    void OnActivate(bool bActive) override;
    int IsTransparentAt(int, int) override { return 0; }
    void DrawBackground(ICanvas*, const RECT&) override {}

    void OnListBoxDrawRow(ICanvas* pCanvas, const RECT& rcRow, int nRow, int nData) override;
    void OnListBoxMouseUp(int nButton, int nRow, int nData) override;
    void OnListBoxHover(int nRow, int) override { m_nHover = nRow; }

    XListBoxEx* GetListCtl() const { return m_pList; }
    int GetOwner() const { return m_nOwner; }
    int GetHover() const { return m_nHover; }

protected:
    ~CWndDropList() override = default;

private:
    void Fill(int nOwner, int nReply, const void* pTexts);

    XControlBase* m_pBack = nullptr;
    XListBoxEx* m_pList = nullptr;
    int m_nOwner = -1;
    int m_nReply = -1;
    int m_nHover = -1;
};
