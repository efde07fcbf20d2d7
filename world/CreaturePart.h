// The parts a creature owns: its statuses, its skills and its AI. The parts themselves come
// with the skill, status and AI code; the creature knows only what it forwards to them.
#pragma once
#include <cstdint>

#include "common/FreeList.h"

class ICreature;

enum class CrtPartType : int32_t {
    Status = 2,
    Skill = 3,
    AI = 4,
    Count = 5,
};

class ICreaturePart : public CFreeListNew {
public:
    // Deletes the part; the creature calls it when it is released.
    virtual void Release() { delete this; }
    // Every part of the creature exists and sits in its slot.
    virtual void OnPartsReady() {}
    // The creature passes 0 for both arguments.
    virtual bool Create(ICreature* pOwner, int32_t lArg1, int32_t lArg2) = 0;
    virtual CrtPartType GetPartType() = 0;
    virtual ICreature* GetOwner() = 0;
    // Counted: each true is given back by a false, and the part acts only at 0 or below.
    // Only the AI and skill parts can be forbidden.
    virtual void Forbid(bool /*bForbid*/) {}

protected:
    virtual ~ICreaturePart() = default;
};

class IStatusPart : public ICreaturePart {
public:
    // A time of 0 gives the status its own time. The owner may be gone afterwards.
    virtual bool AddStatus(int32_t lId, int32_t lTime) = 0;
};

class ISkillPart : public ICreaturePart {
public:
    void Forbid(bool bForbid) override = 0;
};

// What a monster's AI tick asks of its skill part.
class ISkillPartMonster : public ISkillPart {
public:
    // Still playing the last cast.
    virtual bool IsBusy() = 0;
    // True when a skill was cast.
    virtual bool UseSkill() = 0;
    // By skill key; false when the part cannot take or give it up.
    virtual bool AddSkill(int32_t /*lKey*/) { return false; }
    virtual bool RemoveSkill(int32_t /*lKey*/) { return false; }
};

class IAIPart : public ICreaturePart {
public:
    void Forbid(bool bForbid) override = 0;
    // Makes the AI skill of that type on first demand; true when it can be used now.
    virtual bool CanUseAISkill(int32_t lType) = 0;
    // False for a type never asked for.
    virtual bool UseAISkill(int32_t lType) = 0;
    // An arc to the tile; with bKeepAI the AI goes on ticking while the creature flies.
    virtual void Jump(int32_t lX, int32_t lY, bool bKeepAI) = 0;
};
