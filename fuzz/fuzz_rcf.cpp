// Record tables (.rcf) from arbitrary bytes: load, then walk every record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kxengine/ResTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResTable> pTable(kx::CResTable::Load(data, size, "fuzz.rcf", nullptr));
    if (!pTable)
        return 0;
    std::vector<RESHANDLE> records;
    for (int i = 0; i < pTable->GetRecordCount(); ++i) {
        records.push_back(pTable->GetRecord(i));
        if (!pTable->Find(pTable->GetId(records.back())))
            __builtin_trap();
    }
    for (size_t i = 0; i < records.size(); ++i) {
        RESHANDLE h = records[i];
        // A copy touches every data byte, so a record reaching past the file is caught.
        const uint8_t* pData = pTable->GetData(h);
        std::vector<uint8_t> copy(pData, pData + pTable->GetSize(h));
        for (int c = 0; c < pTable->GetChildCount(h); ++c) {
            if (!pTable->HasItem(h, c) || !pTable->GetItemOffset(h, c))
                __builtin_trap();
            records.push_back(pTable->GetChild(h, c));
        }
    }
    return 0;
}
