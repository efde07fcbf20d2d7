// The profile window (window 102): the up to five profiles, chosen, deleted after a question or
// made by typing a name in the input box. Message 256 asks for a name at once, as a first start
// does.
#pragma once
#include "ui/GeneralWnd.h"
#include "wnd/InputBoxListener.h"
#include "wnd/ListBoxEx.h"
#include "wnd/MsgBoxListener.h"

class XButton;

class CWndUser : public XGeneralWnd, public IListBoxExListener, public IMsgBoxListener, public IInputBoxListener {
public:
    static constexpr int CHILD_LIST = 3;
    static constexpr int CHILD_SELECT = 4;
    static constexpr int CHILD_DELETE = 5;
    static constexpr int CHILD_CLOSE = 6;
    static constexpr int ROW_HEIGHT = 25;
    // Row data: a user's row, or the row that makes a new user.
    static constexpr int ROW_USER = 0;
    static constexpr int ROW_CREATE = 1;
    static constexpr intptr_t TAG_NOTICE = 0;
    static constexpr intptr_t TAG_DELETE = 1;

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // the children it uses is missing or of another class.
    bool Create(int nWndId);

    // Message 256 asks for a new name; with every slot taken it shows the profiles instead, and
    // so it does, telling why, when the list on disk is left as it is.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // Shown: the list is read again.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    // Enter and Space choose the selected row, Esc closes; the key is taken.
    int OnEnterKey() override;
    int OnSpaceKey() override { return OnEnterKey(); }
    int OnEscapeKey() override;

    void OnListBoxDrawRow(ICanvas* pCanvas, const RECT& rcRow, int nRow, int nData) override;
    void OnListBoxDblClick(int nButton, int nRow, int nData) override;
    void OnListBoxClick(int nButton, int nRow, int nData) override;
    void OnListBoxHover(int nRow, int nData) override;
    int OnMsgBoxOK(intptr_t lTag) override;
    // A new name: refused when empty, longer than the list keeps, taken already or without a
    // free slot; else the user is made and current, and the window closes.
    int OnInputOK(const char* szText) override;
    // The prompt closes only while someone can play: a user is current, or the full list offers
    // one to choose.
    int OnInputCancel() override;

    XListBoxEx* GetListCtl() const { return m_pList; }
    int GetSelectedRow() const { return m_nSelected; }
    // -1 until the mouse moves over a row of the list as it now reads.
    int GetHoverRow() const { return m_nHover; }

protected:
    ~CWndUser() override = default;

private:
    void Refresh();
    // The selected row's user, or null on the new-user row.
    const char* SelectedUser();
    void AskName();
    void OnSelect();
    void OnDelete();
    void OnClose();

    XListBoxEx* m_pList = nullptr;
    XButton* m_pSelect = nullptr;
    XButton* m_pDelete = nullptr;
    XButton* m_pClose = nullptr;
    int m_nSelected = 0;
    int m_nHover = -1;
};
