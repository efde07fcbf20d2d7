// The hero manager: the player's battle resources. The energy that pays for summons, the head
// buttons' cooldowns, the four player skills with their holders and cooldowns, one preview hero
// per class wearing its equipment, and the bag. Its four parts hear the profile and the scene
// through it; each level starts them afresh when the battle is ready.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/PlayerSkillHost.h"
#include "common/EventSubs.h"
#include "common/GlobalSetting.h"
#include "engine/CallbackObj.h"
#include "world/HeroMgrHost.h"

class CGoods;
class CSkill;
class ICreature;
class IHeroModule;

class CHeroMgr : public IPlayerSkillHost, public IHeroMgrHost, public IEventResponse {
public:
    CHeroMgr();
    ~CHeroMgr() override;
    CHeroMgr(const CHeroMgr&) = delete;
    CHeroMgr& operator=(const CHeroMgr&) = delete;

    // Each part's Init in order, then the user's and the scene's events. After the user
    // manager, whose containers it takes; a second call starts again.
    bool Init();
    // Gives back the previews, timers and subscriptions, before the engine and the tables they
    // came from go; the parts are blank until the next Init.
    void Release();

    // Negative amounts spend. Every change is posted as (12,1).
    void AddEnergy(int32_t lAmount) override;
    int32_t GetEnergy() const { return m_lEnergy; }

    bool HasFreeBagSlot() override;
    bool AddGoodsToBag(CGoods* pGoods) override;
    int32_t GetBagGoodsNum();

    // The preview hero of class 0..3, whose values the hero panel shows and summons copy; null
    // before Init.
    ICreature* GetHero(int32_t lIndex);

    // The head buttons 0..4 (4 the fifth summon).
    void StartHeadColdTime(int32_t lIndex);
    int32_t GetHeadColdTimeLeft(int32_t lIndex);
    int32_t GetHeadColdTime(int32_t lIndex);
    void ResetHeadColdTime();

    // The player skills by id; an id that is none of the four ends the program, and so does a
    // sixth holder.
    void AddPlayerSkill(int32_t lSkillID) override;
    void RemovePlayerSkill(int32_t lSkillID) override;
    int32_t GetPlayerSkillNum(int32_t lSkillID) const;
    // Whether a hero placed from data on file may carry it: one of the four, with fewer than
    // five holders. Asking ends nothing.
    bool CanHoldPlayerSkill(int32_t lSkillID) const;
    bool UsePlayerSkill(int32_t lSkillID);
    int32_t GetPlayerSkillColdTimeLeft(int32_t lSkillID) const;
    int32_t GetPlayerSkillColdTime(int32_t lSkillID) const;
    void ResetPlayerSkillColdTime();
    // The user's trained level of a player's skill (1 when never trained); null with a line
    // when the tables lack it.
    static CSkill* GetUserSkill(int32_t lSkillID);

    // The hero class the hero panel shows.
    int32_t GetCurHeroClass() const { return g_GlobalSetting.m_lHeroIndex; }

    // (11,1) and (11,3) to every part; (13,1) at phases 10 and 0.
    int OnResponse(IEvent* pEvent) override;

private:
    void MakeModules();
    void DeleteModules();

    IPlayerSkillHost* m_pPrevSkillHost = nullptr;
    IHeroMgrHost* m_pPrevHeroMgrHost = nullptr;
    std::vector<IHeroModule*> m_vModules;  // bag, list, head, skill: the order they hear in
    int32_t m_lEnergy = 0;
    CEventSubs m_Subs{this};
};

extern CHeroMgr* g_pHeroMgr;
