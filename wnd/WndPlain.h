// A game window whose own class is not made yet: its node and children, hidden, answering every
// event. A few ids keep the stand-in that lets the game run on without their window.
#pragma once
#include "ui/GeneralWnd.h"

class CWndPlain : public XGeneralWnd {
public:
    // From the window script's node of nWndId; hidden afterwards. False when the node is missing
    // or refused.
    bool Create(int nWndId);

    // 1 always: a plain window never stops the bus. The profiles (102) play as "Player".
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;

    // The profile window's stand-in: selects the user "Player", adding it when absent; a full
    // list without it plays as its first user.
    static void PlayAsStandInUser();

protected:
    ~CWndPlain() override = default;
};
