/*
 * Supplies the shared do-nothing host that g_pPlayerSkillHost starts with, so skills can call it
 * before any real host registers.
 */
#include "combat/PlayerSkillHost.h"

namespace {

class CNullPlayerSkillHost : public IPlayerSkillHost {
public:
    void AddPlayerSkill(int32_t) override {}
    void RemovePlayerSkill(int32_t) override {}
};
CNullPlayerSkillHost g_NullPlayerSkillHost;

}  // namespace

IPlayerSkillHost* g_pPlayerSkillHost = &g_NullPlayerSkillHost;

IPlayerSkillHost* GetNullPlayerSkillHost()
{
    return &g_NullPlayerSkillHost;
}
