// The plain window that leads a game through its levels until its own comes: the chapters
// (100). It shows in its phase and takes the step its window would: on Enter or Space, or by
// itself a second after it shows while the game plays itself. The hero heads (61) play the
// battle map then.
#pragma once
#include <cstdint>

#include "wnd/AutoPlay.h"
#include "wnd/WndPlain.h"

class CWndPlainFlow : public CWndPlain {
public:
    static constexpr int TIMER_AUTO = 0;
    static constexpr int AUTO_MS = 1000;
    static constexpr int32_t CHAPTER_LAST = 4;

    // The plain window, waiting for the scene phase where its window would.
    bool Create(int nWndId);

    // The phase shows or hides the chapters.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    int OnEnterKey() override { return Act() ? 1 : 0; }
    int OnSpaceKey() override { return Act() ? 1 : 0; }
    void OnShow(bool bShow) override;
    void OnTimer(int nTimerId) override;

    // The step of the window; false when it had none to take (no user yet, another phase).
    bool Act();

protected:
    ~CWndPlainFlow() override;

private:
    bool Subscribes();
    void OnScenePhase();
    void RemoveAutoTimer();
    // The chapter window's first level.
    static bool StartFromChapters();
};
