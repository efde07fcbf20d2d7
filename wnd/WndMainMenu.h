// The title menu (window 101), shown in the title phase: start or continue, the profiles, the
// options, quit, and the current user's name.
#pragma once
#include "ui/MainWnd.h"

class XButton;
class XLabel;

class CWndMainMenu : public XMainWnd {
public:
    static constexpr int CHILD_START = 0;
    static constexpr int CHILD_USERS = 1;
    static constexpr int CHILD_OPTIONS = 2;
    static constexpr int CHILD_QUIT = 3;
    static constexpr int CHILD_USER_NAME = 6;

    // From the window script's node of nWndId; hidden, waiting for the title phase and the
    // user's values. False when the node or a child it uses is missing or of another class.
    bool Create(int nWndId);

    // The user's values name the user; the scene phase shows the menu in the title alone.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnUpdateWnd(intptr_t a, intptr_t b) override;

    // The start button: a new game, the furthest opening level, or the chapter map on the
    // furthest scene's chapter. False when there is no user or the scene cannot be entered.
    bool StartOrContinue();

    XLabel* GetUserNameCtl() const { return m_pUserName; }

protected:
    ~CWndMainMenu() override;

private:
    void OnStart() { StartOrContinue(); }
    void OnUsers();
    void OnOptions();
    void OnQuit();
    void ShowUserName();

    XButton* m_pStart = nullptr;
    XButton* m_pUsers = nullptr;
    XButton* m_pOptions = nullptr;
    XButton* m_pQuit = nullptr;
    XLabel* m_pUserName = nullptr;
};
