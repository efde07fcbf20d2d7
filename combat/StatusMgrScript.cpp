/*
 * Turns the effect and status scripts into maps from id to definition. Create passes this object
 * to the script table as callback, and OnLoadScript picks the loader by file name. Both loaders
 * walk the root's children, read once what all records of a node share, and store each record
 * through ForEachRecord. A false from any step ends that load, but what was stored before it
 * stays.
 */
#include "combat/StatusMgrScript.h"

#include <cstring>
#include <vector>

#include "combat/StatusLogText.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"

namespace {

std::vector<int32_t> ReadList(IResNode* pNode, const char* szKey)
{
    std::vector<int> list;
    pNode->GetIntList(szKey, list, 0);
    return std::vector<int32_t>(list.begin(), list.end());
}

int32_t ReadInt(IResNode* pNode, const char* szKey, int32_t lDefault)
{
    // Set beforehand as well as passed on, so the default holds even where GetInt leaves the
    // output alone.
    int nValue = lDefault;
    pNode->GetInt(szKey, &nValue, lDefault);
    return nValue;
}

bool IsMainNode(IResNode* pNode)
{
    // With the scale at 1000, a childless node 1000 still counts as a main node and so stores
    // nothing, while a childless 1001 is a record.
    return pNode->GetChildCount() > 0 || pNode->GetID() <= STATUS_ID_SCALE;
}

// A leaf node is one record under its own id; a main node's children are its records, each of
// whose ids must lie in the main id's block. False after the line on a stray child.
template <typename StoreFn>
bool ForEachRecord(IResNode* pNode, const char* szStrayLine, const StoreFn& store)
{
    const int32_t lMain = pNode->GetID();
    if (!IsMainNode(pNode)) {
        store(lMain, pNode);
        return true;
    }
    for (int j = 0; j < pNode->GetChildCount(); ++j) {
        IResNode* pChild = pNode->GetChild(j);
        if (!pChild)
            continue;
        // Children before the stray one are already stored; those after it are not visited.
        if (StatusMainOf(pChild->GetID()) != lMain) {
            KX_ERROR(szStrayLine, lMain);
            return false;
        }
        store(pChild->GetID(), pChild);
    }
    return true;
}

}  // namespace

bool CStatusMgrScript::Create()
{
    if (!g_pScriptUpdate->LoadScript("Effect.res", this, 0)) {
        KX_ERROR("CStatusMgrScript::Create, LoadScript [Effect.res] false!");
        return false;
    }
    if (!g_pScriptUpdate->LoadScript("Status.res", this, 0)) {
        KX_ERROR("CStatusMgrScript::Create, LoadScript [Status.res] false!");
        return false;
    }
    return true;
}

// The pointer leads to the map's own entry. An unordered_map doesn't move its entries as it grows,
// and loading again assigns to the same entry, so the pointer lasts as long as the script object,
// though the fields behind it may change.
const ST_StatusInfo* CStatusMgrScript::FindStatus(int32_t lID) const
{
    auto it = m_mapStatus.find(lID);
    return it == m_mapStatus.end() ? nullptr : &it->second;
}

const ST_EffectInfo* CStatusMgrScript::FindEffect(int32_t lID) const
{
    auto it = m_mapEffect.find(lID);
    return it == m_mapEffect.end() ? nullptr : &it->second;
}

bool CStatusMgrScript::OnLoadScript(IScriptTable*, IResScript* pDocument, const char* szFileName)
{
    if (!pDocument || !szFileName)
        return false;
    // Matched as a case-sensitive substring, so a name with a folder in front is found too.
    if (std::strstr(szFileName, "Effect.res"))
        return LoadEffect(pDocument);
    if (std::strstr(szFileName, "Status.res"))
        return LoadStatus(pDocument);
    return false;
}

// Loads over the maps as they are: ids in the document overwrite their entries, and ids it lacks
// keep the old ones.
bool CStatusMgrScript::OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName)
{
    return OnLoadScript(pTable, pDocument, szFileName);
}

bool CStatusMgrScript::LoadEffect(IResScript* pDocument)
{
    IResNode* pRoot = pDocument ? pDocument->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        if (!pNode)
            continue;
        // Type and end status come from the top node and hold for all its levels; only Params is
        // read per record.
        const int32_t lType = ReadInt(pNode, "TypeID", 0);
        const int32_t lEndStatus = ReadInt(pNode, "EffectEndStatus", 0);
        // Skips the node with all its children, before their ids are checked, and the load goes
        // on.
        if (lType <= 0)
            continue;
        const auto store = [&](int32_t lID, IResNode* pRecord) {
            m_mapEffect[lID] = ST_EffectInfo{lID, StatusMainOf(lID), StatusLevelOf(lID), lEndStatus, lType,
                                             ReadList(pRecord, "Params")};
        };
        if (!ForEachRecord(pNode, StatusLog::EFFECT_MAIN, store))
            return false;
    }
    return true;
}

bool CStatusMgrScript::LoadStatus(IResScript* pDocument)
{
    IResNode* pRoot = pDocument ? pDocument->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        if (!pNode)
            continue;
        const int32_t lMain = pNode->GetID();
        // A leaf record's kind is its main id, so both layouts give a status the same default
        // display id. Wraps for absurd ids: it is a display id only.
        const int32_t lKind = IsMainNode(pNode) ? lMain : StatusMainOf(lMain);
        // Main id 12 gives 12 * 1000 + 1 = 12001, taken by each record without a LightEffect of
        // its own.
        const int32_t lLight = static_cast<int32_t>(static_cast<uint32_t>(lKind) * STATUS_ID_SCALE + 1u);
        int32_t lFlags = 0;
        for (int32_t lFlag : ReadList(pNode, "Flags")) {
            if (lFlag < 1 || lFlag > 32) {
                KX_ERROR(StatusLog::STATUS_FLAG, lMain);
                return false;
            }
            // Each number stands for one bit: 1 and 3 give 1 + 4 = 5. The unsigned arithmetic lets
            // 32 reach the sign bit without signed overflow.
            lFlags = static_cast<int32_t>(static_cast<uint32_t>(lFlags) + (1u << (lFlag - 1)));
        }
        // With both defaults of 1, CStatusPart::CanAdd lets a new status replace a held one of the
        // same main id and the same or a lower level, and refuses it against a higher one.
        const int32_t lReplaceNum = ReadInt(pNode, "ReplaceExistNum", 1);
        const int32_t lReplaceType = ReadInt(pNode, "ReplaceType", 1);
        const int32_t lShowHide = ReadInt(pNode, "ShowHideStatus", 0);
        const auto store = [&](int32_t lID, IResNode* pRecord) {
            ST_StatusInfo& info = m_mapStatus[lID];
            // Clears what an earlier load left under this id.
            info = ST_StatusInfo{};
            info.lID = lID;
            info.lMainID = StatusMainOf(lID);
            info.lLevel = StatusLevelOf(lID);
            info.lFlags = lFlags;
            info.lReplaceExistNum = lReplaceNum;
            info.lReplaceType = lReplaceType;
            info.lShowHideStatus = lShowHide;
            // For a leaf, pRecord is the top node itself, so the shared and the per-record values
            // sit side by side in one node.
            info.lLightEffect = ReadInt(pRecord, "LightEffect", lLight);
            info.lAddRand = ReadInt(pRecord, "AddRand", 0);
            info.lTime = ReadInt(pRecord, "Time", 0);
            info.lTimeDown = ReadInt(pRecord, "TimeDown", 0);
            info.lEffDown = ReadInt(pRecord, "EffDown", 0);
            info.vecEffect = ReadList(pRecord, "Effect");
            info.vecHideStatus = ReadList(pRecord, "HideStatus");
        };
        if (!ForEachRecord(pNode, StatusLog::STATUS_MAIN, store))
            return false;
    }
    return true;
}
