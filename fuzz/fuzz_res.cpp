// Resource scripts (.res) from arbitrary bytes: parse, then walk every node and getter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kxengine/ResScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(data, size, "fuzz.res", nullptr));
    if (!pScript)
        return 0;
    std::vector<IResNode*> nodes{pScript->GetRoot()};
    // The list grows while it is walked, so the loop goes by index: an iterator would be
    // invalidated by push_back. Children join at the end, which gives breadth-first order.
    for (size_t i = 0; i < nodes.size(); ++i) {
        IResNode* pNode = nodes[i];
        pScript->GetNode(pNode->GetID());
        pNode->FindChild(pNode->GetName());
        for (int p = 0; p < pNode->GetPropCount(); ++p) {
            const char* szKey = pNode->GetPropKey(p);
            std::vector<int> list;
            pNode->GetIntList(szKey, list, 0);
            // A null buffer asks for the number of values alone. A property with 6 values must
            // give 6 here and in the list, while the call with room for 4 may not return more than
            // 4.
            int nHeld = pNode->GetIntArray(szKey, nullptr, 0);
            int buffer[4];
            if (pNode->GetIntArray(szKey, buffer, 4) > 4 || nHeld != static_cast<int>(list.size()))
                __builtin_trap();
            pNode->GetValue(szKey, 0);
        }
        for (int c = 0; c < pNode->GetChildCount(); ++c)
            nodes.push_back(pNode->GetChild(c));
    }
    return 0;
}
