// The input box (window 83): a prompt, a one-line edit, OK and Cancel. Message 256 opens it with
// a listener (a) and the prompt (b); the listener decides whether each answer closes it.
#pragma once
#include "ui/GeneralWnd.h"
#include "wnd/InputBoxListener.h"

class XButton;
class XEdit;
class XLabel;

class CWndInputBox : public XGeneralWnd {
public:
    static constexpr int CHILD_OK = 2;
    static constexpr int CHILD_CANCEL = 3;
    static constexpr int CHILD_PROMPT = 4;
    static constexpr int CHILD_EDIT = 5;

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // the children it uses is missing or of another class.
    bool Create(int nWndId);

    // The open message: shown, active, the edit emptied and focused.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // Hidden, the listener is forgotten.
    void OnShow(bool bShow) override;
    // Enter answers OK, Esc Cancel; Space is taken and does nothing.
    int OnEnterKey() override;
    int OnEscapeKey() override;
    int OnSpaceKey() override { return 1; }

    IInputBoxListener* GetListener() const { return m_pListener; }
    XEdit* GetEditCtl() const { return m_pEdit; }
    XLabel* GetPromptCtl() const { return m_pPrompt; }

protected:
    ~CWndInputBox() override = default;

private:
    void OnOK();
    void OnCancel();
    // A refused answer leaves the box open with the focus back on the edit.
    void Answered(int nAnswer);

    XButton* m_pOK = nullptr;
    XButton* m_pCancel = nullptr;
    XLabel* m_pPrompt = nullptr;
    XEdit* m_pEdit = nullptr;
    IInputBoxListener* m_pListener = nullptr;
};
