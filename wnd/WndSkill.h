// The skill page (window 64), beside the hero panel: the five skills of the shown hero's class,
// each slot with its level, its progress and the button that trains it. Closing it outside a
// level saves the profile.
#pragma once
#include <array>
#include <cstdint>

#include "platform/win/WinTypes.h"
#include "ui/MainWnd.h"

class XSubWnd_Skill;

class CWndSkill : public XMainWnd {
public:
    static constexpr int SLOT_TEMPLATE = 1202;
    static constexpr int FIRST_SLOT_ID = 100;
    static constexpr int SLOTS = 5;
    // How far each slot stands from the template's place: two above, one between, two below.
    static constexpr POINT SLOT_MOVES[SLOTS] = {{0, 0}, {295, 0}, {147, 155}, {0, 310}, {295, 310}};

    // From the window script's node of nWndId and the slot template, hidden. False when a slot
    // cannot be made.
    bool Create(int nWndId);

    // Skill changes refresh. 256 comes from the training button after each step: 0 while the
    // page is hidden.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    void OnShow(bool bShow) override;

    XSubWnd_Skill* GetSlot(int i) const { return i >= 0 && i < SLOTS ? m_Slots[i] : nullptr; }

protected:
    ~CWndSkill() override;

private:
    std::array<XSubWnd_Skill*, SLOTS> m_Slots{};
};
