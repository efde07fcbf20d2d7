// A game window with nothing of its own: its node and children, hidden, answering every event.
// The control gallery is one, and tests build their recording windows on it.
#pragma once
#include "ui/GeneralWnd.h"

class CWndPlain : public XGeneralWnd {
public:
    // From the window script's node of nWndId; hidden afterwards. False when the node is missing
    // or refused.
    bool Create(int nWndId);

    // 1 always: a plain window never stops the bus.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;

protected:
    ~CWndPlain() override = default;
};
