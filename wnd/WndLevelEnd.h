// The windows that end a level: what they share, and the two plain ones, the next level (74) and
// the defeat (75). Each slides in with its buttons disabled and enables them once in place;
// Enter and Space take the main button's step.
#pragma once
#include "ui/GeneralWnd.h"

class XButton;

class CWndLevelEnd : public XGeneralWnd {
public:
    static constexpr int SLIDE_STEP = 50;

    // The main button's step; the key is taken whether or not the button was ready.
    int OnEnterKey() override;
    int OnSpaceKey() override;

protected:
    ~CWndLevelEnd() override = default;

    // What the main button does; false while it is disabled.
    virtual bool MainStep() = 0;

    // In from the left edge to the middle of the screen, or up from its bottom.
    void SlideInFromLeft();
    void SlideInFromBottom();
    void SlideOutRight();
    static int ScreenWidth();
    static int ScreenHeight();
};

class CWndNextLevel : public CWndLevelEnd {
public:
    static constexpr int CHILD_NEXT = 2;

    bool Create(int nWndId);
    // 7: the level is won; with a scene the gains are saved and the window slides in.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnSlowShowOver() override;

    XButton* GetNextButton() const { return m_pNext; }

protected:
    ~CWndNextLevel() override = default;
    bool MainStep() override;

private:
    void OnNext() { MainStep(); }

    XButton* m_pNext = nullptr;
};

class CWndFailLevel : public CWndLevelEnd {
public:
    static constexpr int CHILD_BACK = 2;
    static constexpr int CHILD_RESTART = 3;
    // The restart button's gap to the right edge while the back button stands beside it.
    static constexpr int RESTART_RIGHT_GAP = 27;

    bool Create(int nWndId);
    // 7: the level is lost; with a scene the window rises from the bottom.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnSlowShowOver() override;

    XButton* GetBackButton() const { return m_pBack; }
    XButton* GetRestartButton() const { return m_pRestart; }

protected:
    ~CWndFailLevel() override = default;
    bool MainStep() override;

private:
    void OnBack();
    void OnRestart() { MainStep(); }

    XButton* m_pBack = nullptr;
    XButton* m_pRestart = nullptr;
};

// The first chapter's levels (101 to 199) offer no way back to the chapters.
bool Fun_IsFirstChapterScene(int32_t lSceneId);
