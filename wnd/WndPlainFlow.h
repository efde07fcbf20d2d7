// The plain window that plays the battle map until its own comes: the hero heads (61) play once
// a second during a battle while the game plays itself.
#pragma once
#include <cstdint>

#include "wnd/AutoPlay.h"
#include "wnd/WndPlain.h"

class CWndPlainHeads : public CWndPlain {
public:
    static constexpr int TIMER_PLAY = 0;
    static constexpr int PLAY_MS = 1000;

    bool Create(int nWndId);
    // The battle starting or ending starts or stops the play.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnTimer(int nTimerId) override;

protected:
    ~CWndPlainHeads() override;

private:
    void RemovePlayTimer();

    CAutoPlayer m_Player;
};
