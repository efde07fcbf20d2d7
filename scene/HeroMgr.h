// The hero manager: battle energy, hero heads and player skills.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "combat/PlayerSkillHost.h"
#include "world/HeroMgrHost.h"

class CHeroMgr : public IPlayerSkillHost, public IHeroMgrHost {
public:
    CHeroMgr();
    ~CHeroMgr();
    bool Init();

    // One more, or one fewer, hero on the map carrying the player skill.
    void AddPlayerSkill(int32_t lSkillID) override;
    void RemovePlayerSkill(int32_t lSkillID) override;
    // The heroes carrying it.
    int32_t GetPlayerSkillNum(int32_t lSkillID) const;

    void AddEnergy(int32_t lAmount) override;
    int32_t GetEnergy() const { return m_lEnergy; }
    bool HasFreeBagSlot() override;
    bool AddGoodsToBag(CGoods* pGoods) override;

    // The hero-head and player-skill cooldowns come with the hero heads and the player skills'
    // use; until then there is none to make ready.
    void ResetHeadColdTime() {}
    void ResetPlayerSkillColdTime() {}
    // The hero class the hero panel shows; until the panel exists, the first.
    int32_t GetCurHeroClass() const { return 0; }

private:
    IPlayerSkillHost* m_pPrevSkillHost = nullptr;
    IHeroMgrHost* m_pPrevHeroMgrHost = nullptr;
    int32_t m_lEnergy = 0;
    std::unordered_map<int32_t, int32_t> m_mapPlayerSkillNum;
};

extern CHeroMgr* g_pHeroMgr;
