// The parts a creature owns: its statuses, its skills and its AI. The parts themselves come
// with the skill, status and AI code; the creature knows only what it forwards to them.
#pragma once
#include <cstdint>

enum class CrtPartType : int32_t {
    Status = 2,
    Skill = 3,
    AI = 4,
    Count = 5,
};

class ICreaturePart {
public:
    virtual CrtPartType GetPartType() = 0;
    // Deletes the part; the creature calls it when it is released.
    virtual void Release() = 0;
    // Counted: each true is given back by a false, and the part acts only at 0 or below.
    virtual void Forbid(bool bForbid) = 0;

protected:
    virtual ~ICreaturePart() = default;
};

class IStatusPart : public ICreaturePart {
public:
    // A time of 0 gives the status its own time. The owner may be gone afterwards.
    virtual bool AddStatus(int32_t lId, int32_t lTime) = 0;
};

class ISkillPart : public ICreaturePart {};

class IAIPart : public ICreaturePart {
public:
    virtual void Jump(int32_t lX, int32_t lY, bool bKeepAI) = 0;
};
