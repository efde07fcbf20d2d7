// The pause menu (window 69): restart the level, the chapter map, the options, the title, or
// play on. It shows over a dark veil across the whole screen; the world stands while it shows.
#pragma once
#include "ui/GeneralWnd.h"

class XButton;

class CWndGameMenu : public XGeneralWnd {
public:
    static constexpr int CHILD_RESTART = 1;
    static constexpr int CHILD_CHAPTERS = 2;
    static constexpr int CHILD_OPTIONS = 3;
    static constexpr int CHILD_TITLE = 4;
    static constexpr int CHILD_CLOSE = 5;
    static constexpr int VEIL_ALPHA = 180;

    // From the window script's node of nWndId; hidden afterwards. False when the node or one of
    // its buttons is missing or of another class.
    bool Create(int nWndId);

    // Shown: the chapter map only from a level that is on it.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    // The menu closes on Esc, Enter and Space and takes the key, so the Esc that closes it does
    // not open it again.
    int OnEscapeKey() override { return Close(); }
    int OnEnterKey() override { return Close(); }
    int OnSpaceKey() override { return Close(); }
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    XButton* GetChaptersButton() const { return m_pChapters; }

protected:
    ~CWndGameMenu() override = default;

private:
    // The scene actions leave the menu to the scene change, which hides the windows.
    void OnRestart();
    void OnChapters();
    void OnOptions();
    void OnTitle();
    void OnClose() { Close(); }
    int Close();

    XButton* m_pChapters = nullptr;
};
