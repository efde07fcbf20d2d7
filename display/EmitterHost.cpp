/*
 * Gives g_pEmitterHost a static host that makes no emitters, so callers such as AddPartEmitter
 * need no null check.
 */
#include "display/EmitterHost.h"

namespace {

class CNullEmitterHost : public IEmitterHost {
public:
    CParticleEmitter* CreateEmitter(int32_t) override { return nullptr; }
    void ReleaseEmitter(CParticleEmitter*) override {}
};
CNullEmitterHost g_NullEmitterHost;

}  // namespace

IEmitterHost* g_pEmitterHost = &g_NullEmitterHost;

IEmitterHost* GetNullEmitterHost()
{
    return &g_NullEmitterHost;
}
