// Effect.res and Status.res from arbitrary text: parse it as the engine does, read it with both
// readers, then make every effect the definitions name, so each class's parameter checks see
// whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "combat/Effect.h"
#include "combat/StatusMgr.h"
#include "combat/StatusMgrScript.h"
#include "platform/kxengine/ResScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(data, size, "Script\\Status.res", nullptr));
    if (!pScript)
        return 0;
    CStatusMgrScript script;
    script.OnLoadScript(nullptr, pScript.get(), "Effect.res");
    script.OnLoadScript(nullptr, pScript.get(), "Status.res");
    for (const auto& [lID, info] : script.GetEffects()) {
        if (info.lID != lID || info.lMainID != lID / 1000 || info.lLevel != lID % 1000 || info.lTypeID <= 0)
            __builtin_trap();
        if (CEffect* pEffect = CStatusMgr::NewEffect(info.lTypeID)) {
            pEffect->Init(&info);
            pEffect->Release();
        }
    }
    for (const auto& [lID, info] : script.GetStatuses())
        if (info.lID != lID || info.lMainID != lID / 1000 || info.lLevel != lID % 1000)
            __builtin_trap();
    return 0;
}
