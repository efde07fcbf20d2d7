// The start button (window 70): while a level shows its intro it rises from the bottom of the
// screen, and pressing it, Enter or Space sends the camera to the base. A lesson may hold it
// hidden so the intro is not cut short.
#pragma once
#include <cstdint>

#include "ui/MainWnd.h"

class XButton;

class CWndStartBattle : public XMainWnd {
public:
    static constexpr int CHILD_START = 0;
    static constexpr int SHOW_STEP = 3;
    static constexpr int HIDE_STEP = 5;

    // From the window script's node of nWndId, hidden. False when the start button is missing.
    bool Create(int nWndId);

    // The phase slides it in for the intro (unless the level starts by itself) and out after.
    // Message 256 is a lesson's hold: 1 hides it at once, any other value brings it back in the
    // intro.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    int OnEnterKey() override;
    int OnSpaceKey() override;

    // The camera goes to the base; false outside the intro.
    bool Start();

    XButton* GetStartButton() const { return m_pStart; }

protected:
    ~CWndStartBattle() override;

private:
    void SlideIn();
    void OnStartClick() { Start(); }

    XButton* m_pStart = nullptr;
};
