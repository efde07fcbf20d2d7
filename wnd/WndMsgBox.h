// The message box (window 80): a text with OK and Cancel. Whoever opens it hands it a listener,
// which decides what each answer does and whether the box closes.
#pragma once
#include "ui/GeneralWnd.h"
#include "wnd/MsgBoxListener.h"

class XButton;
class XEdit;

class CWndMsgBox : public XGeneralWnd {
public:
    static constexpr int CHILD_OK = 2;
    static constexpr int CHILD_CANCEL = 3;
    static constexpr int CHILD_TEXT = 4;

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // the children it uses is missing or of another class.
    bool Create(int nWndId);

    // The open message: a is the ST_MsgBoxMsg, copied; the box shows its text and itself.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // Hidden, the question is forgotten.
    void OnShow(bool bShow) override;
    // Enter and Space answer OK, Esc Cancel; the key is taken either way.
    int OnEnterKey() override;
    int OnSpaceKey() override;
    int OnEscapeKey() override;

    const ST_MsgBoxMsg& GetMsg() const { return m_msg; }
    XEdit* GetTextCtl() const { return m_pText; }

protected:
    ~CWndMsgBox() override = default;

private:
    void OnOK();
    void OnCancel();

    XButton* m_pOK = nullptr;
    XButton* m_pCancel = nullptr;
    XEdit* m_pText = nullptr;
    ST_MsgBoxMsg m_msg{};
};
