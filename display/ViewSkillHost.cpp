/*
 * Answers a view's skill questions with 0, null or false while no other host is registered.
 */
#include "display/ViewSkillHost.h"

namespace {

class CNullViewSkillHost : public IViewSkillHost {
public:
    int32_t GetSkillParam(CSkill*, int32_t, const SActHitData*) override { return 0; }
    const SActSkillData* GetViewActFrame(CSkill*) override { return nullptr; }
    bool Fire(CSkill*, SActAttackData*) override { return false; }
};
CNullViewSkillHost g_NullViewSkillHost;

}  // namespace

// A constant address, so it is set before constructors of static objects run.
IViewSkillHost* g_pViewSkillHost = &g_NullViewSkillHost;

IViewSkillHost* GetNullViewSkillHost()
{
    return &g_NullViewSkillHost;
}
