// What a creature asks of the combat managers: its status and skill parts. The status and skill
// managers implement these and register themselves when they start; creatures sit below
// combat and cannot see them otherwise. Without a host the creature gets no such part.
#pragma once

class ICreature;
class ICreaturePart;

class IStatusPartHost {
public:
    // Not yet created; null when the creature takes none.
    virtual ICreaturePart* NewStatusPart(ICreature* pCreature) = 0;

protected:
    ~IStatusPartHost() = default;
};

class ISkillPartHost {
public:
    // Not yet created; null when the creature takes none.
    virtual ICreaturePart* NewSkillPart(ICreature* pCreature) = 0;

protected:
    ~ISkillPartHost() = default;
};

// Never null: do-nothing hosts until the status and skill managers register, and again once they go.
extern IStatusPartHost* g_pStatusPartHost;
extern ISkillPartHost* g_pSkillPartHost;
IStatusPartHost* GetNullStatusPartHost();
ISkillPartHost* GetNullSkillPartHost();
