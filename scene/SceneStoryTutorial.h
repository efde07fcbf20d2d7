// The lessons of the first chapter: each level's story waits for its trigger (a phase, the first
// wave, an event, a condition its timer polls), then walks its steps, showing a tip and a hand,
// holding the battle while the player reads and refusing the actions that would spoil the
// lesson. The last step lets the battle go and leaves a closing tip for a few seconds.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"
#include "scene/SceneStory.h"
#include "scene/SceneStory101.h"

class ICreature;

// The special head: the battle waits until the player summons the fifth.
class CSceneStory_102 : public CSceneStory {
public:
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;

private:
    int OnCreated(IEvent* pEvent);
    void OnMonsterCreated(int32_t lMonsterId);

    CStoryRelay<CSceneStory_102> m_Created{*this, &CSceneStory_102::OnCreated};
};

// One tip at the first wave, read with the battle held. 104 and 106 differ only in their tips.
class CSceneStoryFirstWaveTip : public CSceneStory {
public:
    void OnStartCage(int32_t lSubCageId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    CSceneStoryFirstWaveTip(int32_t lTip, int32_t lClosingTip, StoryTip how);
    void OnStep(int32_t lStep) override;

private:
    int32_t m_lTip;
    int32_t m_lClosingTip;
    StoryTip m_How;
};

class CSceneStory_104 : public CSceneStoryFirstWaveTip {
public:
    CSceneStory_104();
};

class CSceneStory_106 : public CSceneStoryFirstWaveTip {
public:
    CSceneStory_106();
};

// A skill lesson on the hero at the battle's right edge on the camp's row: the thing info
// window and the skill the hero holds lead it on.
class CSceneStorySkillLesson : public CSceneStory {
public:
    // The hero the lesson reads, or null: with none there the lesson waits.
    static ICreature* LessonHero(int32_t lColumnsLeft);
    static bool LessonHeroHas(int32_t lColumnsLeft, int32_t lSkillId);
};

// The thing info window: open the hero, equip the skill, close it again.
class CSceneStory_103 : public CSceneStorySkillLesson {
public:
    void OnStartCage(int32_t lSubCageId) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;
};

// The Priest's heal: only its equip button works while the lesson runs.
class CSceneStory_105 : public CSceneStorySkillLesson {
public:
    void OnStartCage(int32_t lSubCageId) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;
};

// A lesson on the level's windows, before the battle or over it. Every tip change puts the tip
// bar back on the screen's bottom before the tip's own offset; between tips a hand alone may
// point at the button that opens the window the lesson wants.
class CSceneStoryWndLesson : public CSceneStory {
protected:
    void ShowTip(int32_t lTipId, StoryTip how = {});
    void ShowHandOnly(int32_t lDirection, int32_t x, int32_t y, int32_t lHandTip);
    // The interface's time since the tip last changed.
    uint32_t TipElapsed() const;

private:
    int32_t m_lHandOnly = 0;  // the text of the hand shown with no tip; 0 none
    uint32_t m_uTipStart = 0;
};

// Training a skill with souls before the battle, then a box of the first wave and the bag.
class CSceneStory_108 : public CSceneStoryWndLesson {
public:
    void OnChangeSceneModule(int32_t lPhase) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

    POINT GetBoxTile() const { return m_ptBox; }

protected:
    void OnStep(int32_t lStep) override;

private:
    int OnDied(IEvent* pEvent);
    void OnMarkedDeath(const POINT& ptTile);
    void TrainingSkill();

    CStoryRelay<CSceneStory_108> m_Died{*this, &CSceneStory_108::OnDied};
    POINT m_ptBox{-1, -1};
    int32_t m_lBoxUID = 0;  // the lesson's box while it is on the map
};

// Emptying the bag before the battle, then a chain of tips at its start; every monster of the
// first wave drops three boxes.
class CSceneStory_109 : public CSceneStoryWndLesson {
public:
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;

private:
    int OnDied(IEvent* pEvent);

    CStoryRelay<CSceneStory_109> m_Died{*this, &CSceneStory_109::OnDied};
};

// The Mage's new skill on a field of training targets: equip it, cast it, clear the field.
class CSceneStory_502 : public CSceneStoryWndLesson {
public:
    static constexpr int32_t TARGET = 501;

    void OnChangeSceneModule(int32_t lPhase) override;
    int OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t nValue2) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;

private:
    static void MakeTargets();
};

// Souls: the first ones a player earns open the lesson on the souls label.
class CSceneStory_107 : public CSceneStory {
public:
    void OnLoadScene() override;
    void OnChangeSceneModule(int32_t lPhase) override;
    void OnTimer(int nTimerId) override;
    void OnTipClick(int32_t lTipId) override;

protected:
    void OnStep(int32_t lStep) override;

private:
    // Only on the way forward: a replay keeps the souls and teaches nothing.
    bool m_bLesson = false;
};
