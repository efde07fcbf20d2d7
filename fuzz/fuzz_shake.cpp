// Shake.res from arbitrary text: parse it as the engine does, read the rows, and check that no
// row the table hands out lies outside what the map is promised.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "display/ShakeTable.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/ResScript.h"

namespace {

void CheckRow(const SShakeRecord& r)
{
    const int32_t* v = r.lValues;
    if (v[0] < 0 || v[0] > CShakeTable::MAX_FRAMES || v[1] < 0 || v[1] > CShakeTable::MAX_AMP || v[2] < 0 ||
        v[2] > CShakeTable::MAX_AMP || v[3] != 0)
        __builtin_trap();
    for (int at : {4, 6}) {
        double d = 0.0;
        std::memcpy(&d, &v[at], sizeof(d));
        if (!(d >= 0.0 && d <= CShakeTable::MAX_AMP))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(data, size, "Script\\Shake.res", nullptr));
    static CShakeTable s_table;
    s_table.Load(pScript ? pScript->GetRoot() : nullptr);
    for (int32_t lRow = 1; lRow <= CShakeTable::ROWS; ++lRow) {
        const SShakeRecord* p = s_table.Get(lRow);
        if (!p)
            __builtin_trap();
        CheckRow(*p);
    }
    if (s_table.Get(0) || s_table.Get(CShakeTable::ROWS + 1))
        __builtin_trap();
    return 0;
}
