// Particle.res from arbitrary text: parse it as the engine does and load it into a table; every
// definition must come out within the ranges particles can carry, a saved table must load back
// to the same text, and an emitter of each definition must spawn, step and die out.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/ResTextWriter.h"
#include "display/Particle.h"
#include "platform/kxengine/ResScript.h"

namespace {

void Check(bool bHolds)
{
    if (!bHolds)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(data, size, "Particle.res", nullptr));
    if (!pScript)
        return 0;
    CParticleDefTable table;
    if (!table.LoadParticleDefs(pScript.get()))
        return 0;
    CResTextWriter first;
    Check(table.SaveParticleDefs(first));
    const SamplePoints points{PackSamplePoint(-5, 3), PackSamplePoint(7, -9)};
    for (int32_t lId = 0; lId <= table.GetHighestId() && lId < 64; ++lId) {
        CParticleEmitter* pEmitter = table.CreateEmitter(lId);
        if (!pEmitter)
            continue;
        Check(pEmitter->m_lLife >= PARTICLE_LIFE_MIN && pEmitter->m_lLife <= PARTICLE_LIFE_MAX);
        int32_t x = 0, y = 0;
        pEmitter->GetSampleStep(x, y);
        Check(x >= PARTICLE_STEP_MIN && x <= PARTICLE_STEP_MAX && y >= PARTICLE_STEP_MIN && y <= PARTICLE_STEP_MAX);
        for (int i = 0; i < 4; ++i) {
            pEmitter->Step();
            pEmitter->Spawn(points, 100, 100);
            Check(pEmitter->GetCount() >= 0 && pEmitter->GetCount() <= PARTICLE_MAX);
        }
        for (int i = 0; i <= PARTICLE_LIFE_MAX * 3; ++i)
            pEmitter->Step();
        Check(pEmitter->GetCount() == 0);
        table.ReleaseEmitter(pEmitter);
    }
    const std::string& strText = first.GetText();
    std::unique_ptr<kx::CResScript> pSaved(kx::CResScript::Parse(strText.data(), strText.size(), "Particle.res", nullptr));
    Check(pSaved != nullptr);
    CParticleDefTable again;
    Check(again.LoadParticleDefs(pSaved.get()));
    CResTextWriter second;
    again.SaveParticleDefs(second);
    Check(second.GetText() == strText);
    return 0;
}
