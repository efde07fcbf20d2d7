/*
 * Gives both global host pointers a stateless object that answers null for whatever creature asks,
 * so a creature can ask for its parts through them without testing the pointer first.
 */
#include "world/CreaturePartHost.h"

namespace {

class CNullStatusPartHost : public IStatusPartHost {
public:
    ICreaturePart* NewStatusPart(ICreature*) override { return nullptr; }
};
CNullStatusPartHost g_NullStatusPartHost;

class CNullSkillPartHost : public ISkillPartHost {
public:
    ICreaturePart* NewSkillPart(ICreature*) override { return nullptr; }
};
CNullSkillPartHost g_NullSkillPartHost;

}  // namespace

IStatusPartHost* g_pStatusPartHost = &g_NullStatusPartHost;
ISkillPartHost* g_pSkillPartHost = &g_NullSkillPartHost;

IStatusPartHost* GetNullStatusPartHost()
{
    return &g_NullStatusPartHost;
}

ISkillPartHost* GetNullSkillPartHost()
{
    return &g_NullSkillPartHost;
}
