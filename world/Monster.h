// Monsters: creatures made from a Monster record, scaled by the scene's monster level and the
// player's difficulty. At death a monster may split into smaller ones or leave experience
// souls and boxes. Allies such as the fifth summon and the gate monsters are monsters too.
#pragma once
#include <cstdint>

#include "world/Creature.h"

struct ST_MonsterInfo;

// What every monster answers beyond being a creature: the record it was made from. The gate
// monster of each battle line is found by its id.
class IMonster : public ICreature {
public:
    // The Monster record id it was created from.
    virtual int32_t GetMonsterId() = 0;
};

class CMonster : public IMonster {
public:
    static constexpr int32_t FLYING_HEIGHT = 60;
    static constexpr int32_t SPLIT_MAGIC = 90017;
    static constexpr int32_t SPLIT_MAGIC_DROP = 10;  // pixels below the parent's place
    static constexpr int32_t SPLIT_TRIES = 9;
    static constexpr int32_t SPLIT_DIR = 3;
    static constexpr int32_t MAX_SOULS = 30;

    // Takes a CMonsterCreateInfo; its appear flag is the factory's.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::Monster; }
    EventClass GetEventClass() override { return EventClass::Monster; }
    // Asks the Die event first; a refusal keeps the monster alive. A splitting monster deletes
    // itself here and plays no death.
    bool OnDie() override;

    int32_t GetMonsterId() override { return m_lMonsterId; }
    const ST_MonsterInfo* GetMonsterInfo() const { return m_pMonsterInfo; }
    // Through the skill part; false without one.
    bool AddSkill(int32_t lKey);
    bool RemoveSkill(int32_t lKey);

protected:
    ~CMonster() override = default;
    // Takes the info bar down before the parts go.
    void OnRelease() override;

private:
    void Split();
    void LeaveSouls();
    void LeaveBoxes();

    int32_t m_lMonsterId = 0;
    const ST_MonsterInfo* m_pMonsterInfo = nullptr;
};
