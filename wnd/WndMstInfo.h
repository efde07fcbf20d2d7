// The monster info window (window 81): a column of up to five bars for the monsters and guard
// zones that announce themselves on the battle map, packed from the top in the order they came.
// The bars hold their things by UID, so a bar left behind never reads a dead one.
#pragma once
#include <cstdint>

#include "ui/MainWnd.h"

class XSubWnd_MstInfo;

class CWndMstInfo : public XMainWnd {
public:
    static constexpr int BAR_TEMPLATE = 1207;
    static constexpr int FIRST_BAR_ID = 100;
    static constexpr int BARS = 5;
    static constexpr int BAR_STEP = 50;

    bool Create(int nWndId);

    // 256 with an ST_MstInfoMsg fills the first free bar (none free: dropped), after the
    // camera reached the base; 257 with a creature or value object removes its bar.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;

    XSubWnd_MstInfo* GetBar(int i) const { return m_pBars[i]; }

protected:
    ~CWndMstInfo() override = default;

private:
    void AddInfo(intptr_t a);
    void RemoveInfo(const void* pObj);

    XSubWnd_MstInfo* m_pBars[BARS] = {};
};
