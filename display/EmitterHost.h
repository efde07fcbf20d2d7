// Where creature views get the particle emitters that status displays put on body parts. The
// display manager's start-up registers the particle definition table in g_pEmitterHost; without
// a host no emitter is made and no particle shows.
#pragma once
#include <cstdint>

class CParticleEmitter;

class IEmitterHost {
public:
    // A new emitter copied from the definition; null when the table has no such definition.
    virtual CParticleEmitter* CreateEmitter(int32_t lDefId) = 0;
    virtual void ReleaseEmitter(CParticleEmitter* pEmitter) = 0;

protected:
    ~IEmitterHost() = default;
};

// Never null: a do-nothing host until the particle table registers, and again once it goes.
extern IEmitterHost* g_pEmitterHost;
IEmitterHost* GetNullEmitterHost();
