// The plain window of the hand hints (68) until its own comes: it keeps the hints the window
// manager forwards to it, so the stories and the tests can read them. It draws nothing yet.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/SceneWndHost.h"
#include "wnd/WndPlain.h"

class CWndPlainHand : public CWndPlain {
public:
    struct SHand {
        ST_HandTip hint;
        int32_t lWidth;
    };
    void AddHand(const ST_HandTip& hint, int32_t lWidth) { m_vHands.push_back({hint, lWidth}); }
    void ClearHand() { m_vHands.clear(); }
    // In the order they were added.
    const std::vector<SHand>& GetHands() const { return m_vHands; }

protected:
    ~CWndPlainHand() override = default;

private:
    std::vector<SHand> m_vHands;
};
