/*
 * Turns the five skill files into levels, object records and enhancements held by the skill
 * manager. LoadScript hands each file name to g_pScriptUpdate together with this object, and
 * OnLoadScript picks the reader by the name it is given. The cost table must be filled first,
 * because ReadSkill copies a cost from it into each level. Skills and enhancements share one
 * shape: a parent node carries the id, its children are the levels, and a level's key must match
 * its place. A reader that returns false ends the load, and what was stored before that stays in
 * the manager until cleared.
 */
#include "combat/SkillMgrScript.h"

#include <cstring>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "world/ScriptValue.h"
#include "world/SkillKey.h"

namespace {

// The readers' error lines, GBK as the log writes them.
// 主ID越界 ID = %d
constexpr const char LINE_MAIN_ID[] = "\xd6\xf7ID\xd4\xbd\xbd\xe7 ID = %d";
// 已经存在,技能ID 配置重复 ID = %d
constexpr const char LINE_SKILL_REPEAT[] =
    "\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdcID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d";
// 技能等级必须按顺序 ID = %d
constexpr const char LINE_SKILL_LV_ORDER[] =
    "\xbc\xbc\xc4\xdc\xb5\xc8\xbc\xb6\xb1\xd8\xd0\xeb\xb0\xb4\xcb\xb3\xd0\xf2 ID = %d";
// 技能类型错误 ID = %d
constexpr const char LINE_SKILL_TYPE[] = "\xbc\xbc\xc4\xdc\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3 ID = %d";
// 已经存在,技能实体ID 配置重复 ID = %d
constexpr const char LINE_OBJ_REPEAT[] =
    "\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5ID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d";
// 攻击范围配置个数出错 ID = %d
constexpr const char LINE_ATT_TILE[] =
    "\xb9\xa5\xbb\xf7\xb7\xb6\xce\xa7\xc5\xe4\xd6\xc3\xb8\xf6\xca\xfd\xb3\xf6\xb4\xed ID = %d";
// 已经存在,技能增强ID 配置重复 ID = %d
constexpr const char LINE_ADD_EFF_REPEAT[] =
    "\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdc\xd4\xf6\xc7\xbfID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d";
// 已经存在,技能实体增强ID 配置重复 ID = %d
constexpr const char LINE_OBJ_ADD_EFF_REPEAT[] = "\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5"
                                                 "\xd4\xf6\xc7\xbfID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d";
// 技能增强等级必须按顺序 ID = %d
constexpr const char LINE_ADD_EFF_LV_ORDER[] =
    "\xbc\xbc\xc4\xdc\xd4\xf6\xc7\xbf\xb5\xc8\xbc\xb6\xb1\xd8\xd0\xeb\xb0\xb4\xcb\xb3\xd0\xf2 ID = %d";

// The files in load order: costs first, since the levels read them.
const char* const SCRIPT_FILES[] = {"SkillLv.cse", "Skill.res", "SkillObj.res", "SkillAddEff.res",
                                    "SkillObjAddEff.res"};

constexpr int32_t LANGUAGE_CHINESE = 1;

// SkillLv.cse columns.
constexpr int COL_VIRTUAL_LV = 0;
constexpr int COL_SOULS = 1;

std::vector<int32_t> ReadList(IResNode* pNode, const char* szKey)
{
    std::vector<int> list;
    pNode->GetIntList(szKey, list, 0);
    return std::vector<int32_t>(list.begin(), list.end());
}

// nValue starts as the default too, so a GetInt that leaves it alone still gives the default.
int32_t ReadInt(IResNode* pNode, const char* szKey, int32_t lDefault)
{
    int nValue = lDefault;
    pNode->GetInt(szKey, &nValue, lDefault);
    return nValue;
}

// A null key asks for the node's own name. A null string becomes an empty one, since a std::string
// must not be built from null.
std::string ReadText(IResNode* pNode, const char* szKey)
{
    const char* sz = szKey ? pNode->GetString(szKey) : pNode->GetName();
    return sz ? sz : "";
}

// Full-width commas become ASCII ones; the walk goes by GBK characters so a comma's bytes are
// never matched across two characters.
std::string ReplaceWideComma(const std::string& str)
{
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(str[i]);
        // A lead byte takes the next byte with it. Bytes b0 a3 ac a1 are the pairs b0a3 and aca1,
        // so the a3 ac in the middle is not taken for a comma, while 41 a3 ac 42 gives "A,B". A
        // lead byte at the very end has no partner and is copied alone below.
        if (c >= 0x81 && c <= 0xfe && i + 1 < str.size()) {
            if (c == 0xa3 && static_cast<unsigned char>(str[i + 1]) == 0xac)
                out += ',';
            else
                out.append(str, i, 2);
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// The Chinese text under its own key, else the English one with its commas made plain.
std::string ReadLangText(IResNode* pNode, const char* szChinese, const char* szEnglish)
{
    if (g_GlobalSetting.m_lLanguage == LANGUAGE_CHINESE)
        return ReadText(pNode, szChinese);
    return ReplaceWideComma(ReadText(pNode, szEnglish));
}

// lParam is a SkillParam number in the two skill tables, but in OBJ_INTS it is the index into
// ST_SkillObjInfo::lParam.
struct SIntKey {
    const char* szKey;
    int32_t lParam;
    int32_t lDefault;
};

// The skill-wide integers, shared by every level.
const SIntKey SKILL_INTS[] = {
    {"ProgramType", SkillParam::ProgramType, 0},   {"Icon", SkillParam::Icon, 0},
    {"ConsumeMp", SkillParam::ConsumeMp, 0},       {"ObjCampUse", SkillParam::ObjCampUse, 0},
    {"ObjCampAttack", SkillParam::ObjCampAttack, 0}, {"AttFlyUse", SkillParam::AttFlyUse, 0},
    {"AttFlyAttack", SkillParam::AttFlyAttack, 0},
};

// Each level's own integers; SkillObjID's default depends on the skill and is set apart.
const SIntKey LEVEL_INTS[] = {
    {"AttackDir", SkillParam::AttackDir, 0},
    {"TargerSort", SkillParam::TargerSort, 0},
    {"AttLocType", SkillParam::AttLocType, 0},
    {"FlyAtt", SkillParam::FlyAtt, 0},
    {"NeedSelfHP", SkillParam::NeedSelfHP, 0},
    {"NeedTargerHPEnemy", SkillParam::NeedTargerHPEnemy, 0},
    {"NeedTargerHPFriend", SkillParam::NeedTargerHPFriend, 0},
    {"GunShotWidth", SkillParam::GunShotWidth, 0},
    {"GunShotMin", SkillParam::GunShotMin, 0},
    {"GunShotMax", SkillParam::GunShotMax, 0},
    {"ViewActID", SkillParam::ViewActID, 0},
    {"NoShowAct", SkillParam::NoShowAct, 0},
    {"ViewBlade", SkillParam::ViewBlade, 0},
    {"AttackNum", SkillParam::AttackNum, 1},
    {"AddFreq", SkillParam::AddFreq, 0},
    {"AttackSound", SkillParam::AttackSound, 0},
    {"BeHitSound", SkillParam::BeHitSound, 0},
    {"OneTime", SkillParam::OneTime, 0},
    {"StoryNoUse", SkillParam::StoryNoUse, 0},
    {"BeginColdTime", SkillParam::BeginColdTime, 0},
    {"Time", SkillParam::Time, 0},
    {"ColdTime", SkillParam::ColdTime, 0},
    {"Dam", SkillParam::Dam, -1},
    {"DamCoeffient", SkillParam::DamCoeffient, 1000},
    {"DamToCureCoeffient", SkillParam::DamToCureCoeffient, 0},
    {"Cure", SkillParam::Cure, 0},
    {"CureCoeffient", SkillParam::CureCoeffient, 1000},
    {"AISkill", SkillParam::AISkill, 0},
};

// The place in this list is the number ReadSkill passes to SetParamVec, so the order must follow
// the SkillList values. With fewer names than SkillList::Count the rest would be null keys.
const char* const LEVEL_LISTS[SkillList::Count] = {
    "SelfStatusID", "StatusIDBad", "StatusIDHelp", "EffectList", "SkillAddEffList", "SkillObjAddEffList", "SummonMst",
};

// SkillObj.res integers by record index, with their defaults.
const SIntKey OBJ_INTS[SKILL_OBJ_PARAMS] = {
    {"Type", 0, 0},
    {"AttPtType", 1, 0},
    {"AttNum", 2, 1},
    {"AttSpace", 3, 0},
    {"MagicIDRun", 4, 0},
    {"MagicIDExplode", 5, 0},
    {"MagicIDBeHit", 6, 0},
    {"MagicIDBeHelp", 7, 0},
    {"TrapID", 8, 0},
    {"ShenShouResID", 9, 0},
    {"Fly_Distance", 10, 0},
    {"Fly_PierceProEnemy", 11, 0},
    {"Fly_PierceProFriend", 12, 0},
    {"Fly_TailMagicID", 13, 0},
    {"Fly_LeaveMagicID", 14, 0},
    {"Fly_BeginType", 15, 0},
    {"Fly_TimeTile", 16, 0},
    {"Fly_AddTime", 17, 0},
    {"Fly_MagicDis", 18, 0},
    {"Fly_JumpDis", 19, 0},
    {"Fly_MagicFrameRand", 20, 0},
};

}  // namespace

bool CSkillMgrScript::LoadScript()
{
    for (const char* szFile : SCRIPT_FILES) {
        if (!g_pScriptUpdate->LoadScript(szFile, this, 0)) {
            KX_ERROR("CSkillMgrScript::Create, LoadScript [%s] false!", szFile);
            return false;
        }
    }
    return true;
}

bool CSkillMgrScript::OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName)
{
    if (!szFileName)
        return false;
    // strstr lets a path stand before the name. None of the five names contains another, so the
    // order of these tests does not matter.
    if (std::strstr(szFileName, "SkillLv.cse"))
        return ReadSkillLv(pTable);
    if (std::strstr(szFileName, "Skill.res"))
        return ReadSkill(pDocument);
    if (std::strstr(szFileName, "SkillObj.res"))
        return ReadSkillObj(pDocument);
    if (std::strstr(szFileName, "SkillAddEff.res"))
        return ReadSkillAddEff(pDocument);
    if (std::strstr(szFileName, "SkillObjAddEff.res"))
        return ReadSkillObjAddEff(pDocument);
    return false;
}

bool CSkillMgrScript::OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName)
{
    return OnLoadScript(pTable, pDocument, szFileName);
}

const ST_SkillObjInfo* CSkillMgrScript::GetSkillObjInfo(int32_t lID) const
{
    return m_Mgr.GetSkillObjInfo(lID);
}

int32_t CSkillMgrScript::GetSkillLvValue(int32_t lVirtualLv) const
{
    if (lVirtualLv < 1 || lVirtualLv >= MAX_VIRTUAL_LV)
        return 0;
    return m_lSkillLvValue[lVirtualLv];
}

bool CSkillMgrScript::ReadSkillLv(IScriptTable* pTable)
{
    // Cleared even when there is no table, so a level the new file leaves out costs 0 rather than
    // its old value.
    for (int32_t& lValue : m_lSkillLvValue)
        lValue = 0;
    if (!pTable)
        return false;
    CScriptValue table;
    table.Attach(pTable);
    const int nRows = table.GetCount();
    for (int r = 0; r < nRows; ++r) {
        CScriptValue row = table.GetAt(r);
        const int32_t lLv = row.GetAt(COL_VIRTUAL_LV).ToInt();
        // Rows may come in any order, but level 0 or 50 ends the load, since the write below would
        // use the unused slot or run past the array. When a level comes twice the later row wins.
        if (lLv < 1 || lLv >= MAX_VIRTUAL_LV)
            return false;
        m_lSkillLvValue[lLv] = row.GetAt(COL_SOULS).ToInt();
    }
    return true;
}

// A child of the root is a skill, and a child of that is a level. Name, description and the
// SKILL_INTS are read once from the skill node and copied into each of its levels, so a level can
// be asked for them without its parent.
bool CSkillMgrScript::ReadSkill(IResScript* pDocument)
{
    IResNode* pRoot = pDocument ? pDocument->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        if (!pNode)
            continue;
        const int32_t lID = pNode->GetID();
        if (lID < 1 || lID >= CSkillMgr::MAX_SKILL_ID) {
            KX_ERROR(LINE_MAIN_ID, lID);
            return false;
        }
        if (m_Mgr.HasSkillLv(lID)) {
            KX_ERROR(LINE_SKILL_REPEAT, lID);
            return false;
        }
        const std::string strName = ReadLangText(pNode, nullptr, "EN_Name");
        const std::string strDesc = ReadLangText(pNode, "Desc", "EN_Desc");
        int32_t lSkillInts[std::size(SKILL_INTS)];
        for (size_t k = 0; k < std::size(SKILL_INTS); ++k)
            lSkillInts[k] = ReadInt(pNode, SKILL_INTS[k].szKey, SKILL_INTS[k].lDefault);
        // ProgramType must stay the first entry of SKILL_INTS for this index to hold.
        const int32_t lProgramType = lSkillInts[0];
        const int32_t lBeginVirtualLv = ReadInt(pNode, "BeginVirtualLv", 1);

        // Must come before the levels: AddSkillLv deletes a skill whose id has no list, and pSkill
        // is still used after that call. A skill without children keeps an empty list.
        m_Mgr.RegisterSkillLv(lID);
        for (int j = 1; j <= pNode->GetChildCount(); ++j) {
            IResNode* pLvNode = pNode->GetChild(j - 1);
            if (!pLvNode)
                continue;
            // GetSkillByLv takes level n from place n-1, so the first child must be level 1, the
            // second level 2 and so on. A skill whose first child is level 2 stops the load here.
            if (SkillLvOfKey(pLvNode->GetID()) != j) {
                KX_ERROR(LINE_SKILL_LV_ORDER, lID);
                return false;
            }
            CSkill* pSkill = CSkillMgr::CreateSkill(lProgramType);
            if (!pSkill) {
                KX_ERROR(LINE_SKILL_TYPE, lID);
                return false;
            }
            // Owned by the manager from here, so a failed Init below leaks nothing.
            m_Mgr.AddSkillLv(lID, pSkill);
            pSkill->SetName(strName);
            pSkill->SetDesc(strDesc);
            pSkill->SetKey(lID, j);
            for (size_t k = 0; k < std::size(SKILL_INTS); ++k)
                pSkill->SetParam(SKILL_INTS[k].lParam, lSkillInts[k]);
            pSkill->SetSubDesc(ReadLangText(pLvNode, "SubDesc", "EN_SubDesc"));
            for (const SIntKey& key : LEVEL_INTS)
                pSkill->SetParam(key.lParam, ReadInt(pLvNode, key.szKey, key.lDefault));
            // A level that names no object falls back on the skill's own id at level 1, whatever
            // its own level: level 3 of skill 25 gets MakeSkillKey(25, 1).
            pSkill->SetParam(SkillParam::SkillObjID, ReadInt(pLvNode, "SkillObjID", MakeSkillKey(lID, 1)));
            for (int32_t k = 0; k < SkillList::Count; ++k)
                pSkill->SetParamVec(k, ReadList(pLvNode, LEVEL_LISTS[k]));

            // Counted first, so no file can write past the block.
            const int nFrames = pLvNode->GetIntArray("ViewActFrame", nullptr, 0);
            if (nFrames > 0) {
                int32_t lFrames[SKILL_VIEW_FRAME_MAX] = {};
                const int nKept = pLvNode->GetIntArray("ViewActFrame", lFrames,
                                                       nFrames < SKILL_VIEW_FRAME_MAX ? nFrames : SKILL_VIEW_FRAME_MAX);
                pSkill->SetViewActFrame(std::span<const int32_t>(lFrames, static_cast<size_t>(nKept)));
            }

            // Summed in 64 bits: a huge BeginVirtualLv must not wrap into the table.
            const int64_t llVirtualLv = static_cast<int64_t>(lBeginVirtualLv) + j - 1;
            // With BeginVirtualLv 10, level 3 costs the value of virtual level 12 (10 + 3 - 1). A
            // sum below 1 or above 49 costs 0 and does not fail the load.
            const int32_t lCost = (llVirtualLv >= 1 && llVirtualLv < MAX_VIRTUAL_LV)
                                      ? GetSkillLvValue(static_cast<int32_t>(llVirtualLv))
                                      : 0;
            pSkill->SetParam(SkillParam::LvUpCost, lCost);
            // Must follow the LEVEL_INTS loop, which would otherwise put the file's larger range
            // back.
            if (pSkill->GetParam(SkillParam::GunShotMax) > SKILL_GUNSHOT_MAX)
                pSkill->SetParam(SkillParam::GunShotMax, SKILL_GUNSHOT_MAX);
            // Comes last, when the skill has its key, parameters, lists and frames. A refusal ends
            // the whole load.
            if (!pSkill->Init())
                return false;
        }
    }
    return true;
}

// The file has one more layer than the skills: root, group, record. The group adds nothing to the
// record or its id, so ids must be unique across all groups.
bool CSkillMgrScript::ReadSkillObj(IResScript* pDocument)
{
    IResNode* pRoot = pDocument ? pDocument->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    // Without this a second read would find the ids of the first and report them as repeats.
    m_Mgr.ClearSkillObjInfo();
    for (int g = 0; g < pRoot->GetChildCount(); ++g) {
        IResNode* pGroup = pRoot->GetChild(g);
        if (!pGroup)
            continue;
        for (int i = 0; i < pGroup->GetChildCount(); ++i) {
            IResNode* pNode = pGroup->GetChild(i);
            if (!pNode)
                continue;
            const int32_t lID = pNode->GetID();
            if (m_Mgr.GetSkillObjInfo(lID)) {
                KX_ERROR(LINE_OBJ_REPEAT, lID);
                return false;
            }
            // Filled in full before it is stored, so a record refused below does not enter the
            // map.
            ST_SkillObjInfo info;
            for (const SIntKey& key : OBJ_INTS)
                info.lParam[key.lParam] = ReadInt(pNode, key.szKey, key.lDefault);
            // The whole list decides oddness; only the first 100 pairs are kept.
            const int nTiles = pNode->GetIntArray("AttTileLst", nullptr, 0);
            // The values are x, y pairs, so five values leave an x without its y.
            if (nTiles % 2 != 0) {
                KX_ERROR(LINE_ATT_TILE, lID);
                return false;
            }
            // A record without tiles keeps vecAttTile empty, and CSkillObj::DoAreaHit then hits
            // the aimed creature instead of an area.
            if (nTiles > 0) {
                int lTiles[MAX_ATT_TILE_VALUES] = {};
                const int nKept = pNode->GetIntArray("AttTileLst", lTiles,
                                                     nTiles < MAX_ATT_TILE_VALUES ? nTiles : MAX_ATT_TILE_VALUES);
                // The values 1, 0, -1, 0 become the offsets (1, 0) and (-1, 0). A list of 250 is
                // cut to 200 values, which gives 100 offsets.
                for (int k = 0; k + 1 < nKept; k += 2)
                    info.vecAttTile.push_back(POINT{lTiles[k], lTiles[k + 1]});
            }
            m_Mgr.SetSkillObjInfo(lID, std::move(info));
        }
    }
    return true;
}

bool CSkillMgrScript::ReadSkillAddEff(IResScript* pDocument)
{
    return ReadAddEff(pDocument, false);
}

bool CSkillMgrScript::ReadSkillObjAddEff(IResScript* pDocument)
{
    return ReadAddEff(pDocument, true);
}

// One reader for both enhancement files; bObj picks the kind names, the repeat line and the
// manager's table. The layout is that of ReadSkill: main id, then levels in order.
bool CSkillMgrScript::ReadAddEff(IResScript* pDocument, bool bObj)
{
    IResNode* pRoot = pDocument ? pDocument->GetRoot() : nullptr;
    if (!pRoot)
        return false;
    const int32_t lKinds = bObj ? SKILL_OBJ_CG_KINDS : SKILL_CG_KINDS;
    const char* const* pKeys = bObj ? ST_strSkillObjCGParamName : ST_strSkillCGParamName;
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        if (!pNode)
            continue;
        const int32_t lMain = pNode->GetID();
        if (lMain < 1 || lMain >= CSkillMgr::MAX_SKILL_ID) {
            KX_ERROR(LINE_MAIN_ID, lMain);
            return false;
        }
        if (bObj ? m_Mgr.HasSkillObjAddEff(lMain) : m_Mgr.HasSkillAddEff(lMain)) {
            KX_ERROR(bObj ? LINE_OBJ_ADD_EFF_REPEAT : LINE_ADD_EFF_REPEAT, lMain);
            return false;
        }
        if (bObj)
            m_Mgr.RegisterSkillObjAddEff(lMain);
        else
            m_Mgr.RegisterSkillAddEff(lMain);
        for (int j = 1; j <= pNode->GetChildCount(); ++j) {
            IResNode* pLvNode = pNode->GetChild(j - 1);
            if (!pLvNode)
                continue;
            // FindEnhance reads level n at place n-1, which holds only while the levels come as 1,
            // 2, 3.
            if (SkillLvOfKey(pLvNode->GetID()) != j) {
                KX_ERROR(LINE_ADD_EFF_LV_ORDER, lMain);
                return false;
            }
            // A plain pointer until the Add call below gives it to the manager. Nothing in between
            // returns, and an early return put there would leak it.
            auto* pEnhance = new CSkillEnhance(lKinds);
            pEnhance->SetChangeSkill(ReadList(pLvNode, "ChangeSkill"));
            pEnhance->SetChangeType(ReadInt(pLvNode, "ChangeType", 0));
            pEnhance->SetChangeProType(ReadInt(pLvNode, "ChangeProType", 0));
            // For object enhancements k is the kind number that CSkillObj::GetParam looks up in
            // ST_SkillObjChangeType_Table and passes to Apply.
            for (int32_t k = 0; k < lKinds; ++k)
                pEnhance->SetKindValue(k, ReadList(pLvNode, pKeys[k]));
            if (bObj)
                m_Mgr.AddSkillObjAddEff(lMain, pEnhance);
            else
                m_Mgr.AddSkillAddEff(lMain, pEnhance);
        }
    }
    return true;
}
