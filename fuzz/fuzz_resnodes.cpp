// magic.res and StatusView.res nodes from arbitrary text: parse it as the engine does, then read
// every node, and every node found by its id, with each of the loader's node readers, and look
// each one up again with the loader's depth-first searches.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display/ResLoader.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/ResScript.h"

namespace {

// What no reader may ever give back, whatever the node holds.
void CheckView(const SViewMagicParams& v)
{
    if (v.lAttPtCount < 0 || v.lAttPtCount > 8)
        __builtin_trap();
    for (int i = 0; i < v.lAttPtCount; ++i)
        if (v.lAttPt[i] < 0)
            __builtin_trap();
}

void ReadAll(IResNode* pNode)
{
    SMagicParams base;
    CResLoader::ReadMagicParams(pNode, &base);
    if (base.lId != pNode->GetID())
        __builtin_trap();
    SMagicParamsLoop loop;
    CResLoader::ReadMagicParamsLoop(pNode, &loop);
    SMagicParamsLife life;
    CResLoader::ReadMagicParamsLife(pNode, &life);
    SViewMagicParams view;
    CResLoader::ReadViewMagicParams(pNode, &view);
    CheckView(view);
    // Read again over what the first read left: the readers must not depend on a clean record.
    CResLoader::ReadViewMagicParams(pNode, &view);
    CheckView(view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(data, size, "Script\\magic.res", nullptr));
    if (!pScript)
        return 0;
    std::vector<IResNode*> nodes{pScript->GetRoot()};
    for (size_t i = 0; i < nodes.size(); ++i) {
        IResNode* pNode = nodes[i];
        ReadAll(pNode);
        // The loader reaches magic and status views by id: that node must read as well.
        if (IResNode* pById = pScript->GetNode(pNode->GetID()))
            ReadAll(pById);
        // The depth-first searches find a node that matches (the first in their order).
        IResNode* pByName = CResLoader::FindNodeByName(pScript->GetRoot(), pNode->GetName());
        if (pByName && std::strcmp(pByName->GetName(), pNode->GetName()) != 0)
            __builtin_trap();
        IResNode* pFound = CResLoader::FindNodeById(pScript->GetRoot(), pNode->GetID());
        if (!pFound || pFound->GetID() != pNode->GetID())
            __builtin_trap();
        for (int c = 0; c < pNode->GetChildCount(); ++c)
            nodes.push_back(pNode->GetChild(c));
    }
    // A null node reads as nothing.
    SViewMagicParams view;
    CResLoader::ReadViewMagicParams(nullptr, &view);
    CResLoader::ReadMagicParams(nullptr, nullptr);
    return 0;
}
