// The thing info panel (window 67): opened beside a hero clicked on the battle map, it offers
// the five skills of the hero's class to equip on it for energy. It follows the hero: when the
// hero leaves the map the panel closes. The hero is held by UID and listened to until then.
#pragma once
#include <cstdint>

#include "common/EventSubs.h"
#include "engine/CallbackObj.h"
#include "ui/GeneralWnd.h"

class ICreature;
class XButton;
class XButton_EquipSkill;

class CWndThingInfo : public XGeneralWnd, public IEventResponse {
public:
    static constexpr int CHILD_CLOSE = 0;
    static constexpr int SKILL_TEMPLATE = 1203;
    static constexpr int FIRST_SKILL_ID = 100;
    static constexpr int SKILLS = 5;
    // The buttons stand in a cross: two above, one in the middle, two below.
    static constexpr POINT SKILL_OFFSETS[SKILLS] = {{0, 0}, {199, 0}, {100, 87}, {0, 174}, {199, 174}};
    // The panel opens this far beside the hero, on the side with room.
    static constexpr int HERO_GAP = 44;
    static constexpr int SCREEN_MIDDLE = 512;

    bool Create(int nWndId);

    // 256 with a creature opens the panel beside it; with null it closes.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // The shown creature's release.
    int OnResponse(IEvent* pEvent) override;
    // A right press, or one where the window lets clicks through, closes the panel.
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnEscapeKey() override { return Close(); }
    int OnEnterKey() override { return Close(); }
    int OnSpaceKey() override { return Close(); }
    // Hidden, it forgets its creature and stops listening.
    void OnShow(bool bShow) override;

    // The creature shown, looked up again; null once it is gone or none was shown.
    ICreature* GetCreature() const;
    int32_t GetCreatureUID() const { return m_lCreatureUID; }
    XButton* GetCloseButton() const { return m_pClose; }
    XButton_EquipSkill* GetSkillButton(int i) const { return m_pSkills[i]; }

protected:
    ~CWndThingInfo() override;

private:
    void ShowCreature(ICreature* pCreature);
    void StopListening();
    // The message box asks one of the panel's skill buttons' purchase questions.
    bool IsAskingForSkill() const;
    int Close();
    void OnClose() { Show(false); }

    XButton* m_pClose = nullptr;
    XButton_EquipSkill* m_pSkills[SKILLS] = {};
    int32_t m_lCreatureUID = 0;
    bool m_bListening = false;
    CEventSubs m_Subs{this};
};
