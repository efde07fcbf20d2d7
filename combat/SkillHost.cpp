/*
 * Gives g_pSkillHost a default that does nothing, so calls made before another host is set find no
 * battle tiles or images.
 */
#include "combat/SkillHost.h"

namespace {

class CNullSkillHost : public ISkillHost {
public:
    bool IsInBattleRect(int32_t, int32_t) override { return false; }
    IBitmap* LoadImage(const char*) override { return nullptr; }
};
CNullSkillHost g_NullSkillHost;

}  // namespace

ISkillHost* g_pSkillHost = &g_NullSkillHost;

ISkillHost* GetNullSkillHost()
{
    return &g_NullSkillHost;
}
