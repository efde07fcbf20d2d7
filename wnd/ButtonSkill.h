// The skill buttons: the thing info window's buttons that give a learned skill to a hero on the
// map for energy, and the skill page's training button, which turns souls into skill progress
// and hero experience for as long as it is held.
#pragma once
#include <cstdint>

#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "wnd/MsgBoxListener.h"

class CSkill;
class ICreature;
class ISkillPartActor;

class XButton_EquipSkill : public XButton, public IMsgBoxListener {
public:
    static constexpr int CHILD_KEPT = 1;
    static constexpr int CHILD_NAME = 2;
    static constexpr int CHILD_COST = 3;
    // Five heroes at most hold one player skill.
    static constexpr int32_t MAX_HOLDERS = 5;

    // False when a child node is null, child 1, 2 or 3 is missing, or the equipped mark does
    // not load.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // The user's level of the skill for the creature; without a creature, a level or its
    // definition the button is disabled and its children hidden.
    void SetSkill(ICreature* pCreature, int32_t lSkillId);
    int32_t GetSkillId() const { return m_lSkillId; }
    CSkill* GetSkill() const { return m_pSkill; }
    bool IsEquipped() const { return m_bEquipped; }

    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    // The skill's tooltip in place of the button's own entering.
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    // The basic attack replaced, if the hero is still there and the energy still enough.
    int OnMsgBoxOK(intptr_t lTag) override;
    int OnMsgBoxCancel(intptr_t lTag) override;

protected:
    ~XButton_EquipSkill() override = default;

private:
    // The creature again by its UID: it may have died while the question was open.
    ICreature* Creature() const;
    static ISkillPartActor* SkillPart(ICreature* pCreature);
    int32_t Cost() const;
    bool StoryAllows() const;
    void Give(ICreature* pCreature);

    XControlBase* m_pKept = nullptr;
    XControlBase* m_pName = nullptr;
    XControlBase* m_pCost = nullptr;
    IBitmap* m_pEquippedMark = nullptr;
    // The script's disabled picture: what an empty button shows.
    IBitmap* m_pEmptyImage = nullptr;
    int32_t m_lSkillId = 0;
    bool m_bEquipped = false;
    int32_t m_lCreatureUID = 0;
    CSkill* m_pSkill = nullptr;
};

class XButton_SkillUp : public XButton, public ITimerHandler {
public:
    static constexpr int TIMER_TRAIN = 0;
    static constexpr int TRAIN_PERIOD_MS = 25;

    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    void SetSkill(int32_t lSkillId) { m_lSkillId = lSkillId; }
    int32_t GetSkillId() const { return m_lSkillId; }
    bool IsTraining() const { return m_bTraining; }

    // Held down, training starts with a step at once.
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    void OnTimer(int nTimerId) override;
    void StopTraining();

    // The souls one step turns into progress: a hundredth of the cost, no more than the souls
    // held or the progress still missing, at least 1.
    static int32_t StepOf(int32_t lCost, int32_t lSouls, int32_t lProgress);

protected:
    ~XButton_SkillUp() override;

private:
    void TrainStep();
    // The shown hero's experience grows by the step, its level with it.
    static void GiveHeroExp(int32_t lStep);

    int32_t m_lSkillId = 0;
    bool m_bTraining = false;
    int32_t m_lSound = -1;
    CTimer m_TrainTimer{&XDesktop::CurrentTimeAxis, this, TIMER_TRAIN};
};
