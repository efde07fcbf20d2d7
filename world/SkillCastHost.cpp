/*
 * Gives skill casts a host that refuses each one, so callers need no null check before a manager
 * registers.
 */
#include "world/SkillCastHost.h"

namespace {

class CNullSkillCastHost : public ISkillCastHost {
public:
    bool CastPlayerSkill(int32_t, int32_t, CrtCamp, const POINT&) override { return false; }
};
CNullSkillCastHost g_NullSkillCastHost;

}  // namespace

ISkillCastHost* g_pSkillCastHost = &g_NullSkillCastHost;

ISkillCastHost* GetNullSkillCastHost()
{
    return &g_NullSkillCastHost;
}
