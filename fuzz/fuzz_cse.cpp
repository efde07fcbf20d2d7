// Script tables (.cse) from arbitrary bytes: parse, then touch every cell.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/kxengine/ScriptTable.h"

// Walks a table that parsed and traps unless each row is as wide as the table and answers null one
// past its last cell, and the string cells together hold no more bytes than the input did.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CScriptTable> pTable(kx::CScriptTable::Parse(data, size, "fuzz.cse", nullptr));
    if (!pTable)
        return 0;
    size_t nBytes = 0;
    for (int r = 0; r < pTable->GetCount(); ++r) {
        IScriptTable* pRow = pTable->GetAt(r)->pTable;
        if (pRow->GetCount() != pTable->GetWidth() || pRow->GetAt(pRow->GetCount()) != nullptr)
            __builtin_trap();
        for (int c = 0; c < pRow->GetCount(); ++c) {
            SScriptValue* pCell = pRow->GetAt(c);
            if (pCell->nType == ScriptValueType::String)
                nBytes += std::strlen(pCell->szText);
        }
    }
    // An input of 10 bytes may give at most 10 bytes of text, terminators not counted.
    if (nBytes > size)
        __builtin_trap();
    return 0;
}
