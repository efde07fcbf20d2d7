// The module and its scene table; the wave tables are in SceneMgrScriptCage.cpp.
#include "scene/SceneMgrScript.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "engine/Log.h"
#include "map/FunMapSize.h"
#include "map/MapCoord.h"
#include "map/MapFormat.h"
#include "scene/SceneId.h"
#include "scene/SceneMgrTile.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

CSceneMgrScript* g_pSceneMgrScript = nullptr;

namespace {

constexpr const char* SCENE_TABLE = "Scene.cse";

// Scene.cse columns.
constexpr int COL_NAME = 0;
constexpr int COL_ID = 1;
constexpr int COL_MAP_FILE = 2;
constexpr int COL_MAP_DATA = 3;
constexpr int COL_VIEW = 4;
constexpr int COL_BASE = 5;
constexpr int COL_MUSIC = 6;
constexpr int COL_START_ENERGY = 7;
constexpr int COL_EXTRA_MONSTERS = 8;
constexpr int COL_LOADING_TIP = 9;
constexpr int COL_LOADING_MONSTER = 10;
constexpr int COL_HAND_HINTS = 11;
constexpr int COL_NO_GATE = 12;
constexpr int COL_NO_SPECIAL_HEAD = 13;
constexpr int COL_NO_THING_INFO = 14;
constexpr int COL_PLAIN = 15;
constexpr int COL_AUTO_START = 16;
constexpr int COL_SHOW_LENGTH = 17;
constexpr int COL_KEEP_LAYOUT = 18;
constexpr int COL_TAKE_LAYOUT = 19;
constexpr int COL_NEW_HERO = 20;
constexpr int COL_NEW_SKILL = 21;
constexpr int COL_CAGE = 22;
constexpr int COL_HEROES = 23;
constexpr int COL_PREVIEW = 24;

constexpr int32_t LAST_CHAPTER = 5;
// The battle rectangle around the base, and where the gates stand beyond it.
constexpr int32_t BATTLE_HALF_WIDTH = 9;
constexpr int32_t BATTLE_HALF_HEIGHT = 4;
constexpr int32_t BASE_COLUMN_OFFSET = 11;
// No map holds a tile further out, so points beyond are no place a camera or a base could be.
constexpr int32_t SCENE_TILE_MAX = MAP_MAX_WIDTH / MAP_TILE_WIDTH + MAP_MAX_HEIGHT / MAP_TILE_HEIGHT;

// The row a scene reader is on, for its lines.
struct SceneRow {
    int nRow;
    int32_t lId;

    __attribute__((format(printf, 2, 3))) void Reject(const char* szFormat, ...) const
    {
        char szWhat[256];
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szWhat, sizeof(szWhat), szFormat, args);
        va_end(args);
        KX_ERROR("CSceneMgrScript::LoadScene, row %d (scene %d) left out: %s", nRow, lId, szWhat);
    }
};

bool IsMonster(int32_t lId)
{
    return lId >= 1 && g_pConfigMgr->GetMonster(lId);
}

bool IsSkillKey(int32_t lKey)
{
    return lKey > 0 && g_pSkillMgr->GetSkill(lKey);
}

// Every number of a "+"-list, however many; false past the limit.
bool ReadSceneList(CScriptValue cell, int32_t lLimit, const char* szWhat, const SceneRow& at,
                   std::vector<int32_t>& vOut)
{
    Fun_GetArrayLong(cell.ToString(), vOut);
    if (vOut.size() > static_cast<size_t>(lLimit)) {
        at.Reject("the %s list holds %zu numbers, more than %d", szWhat, vOut.size(), lLimit);
        return false;
    }
    return true;
}

// A map name with its ending, which must fit the record's field.
bool ReadMapName(CScriptValue cell, const char* szExt, const SceneRow& at, char (&szOut)[SCENE_TEXT_SIZE])
{
    const char* szName = cell.ToString();
    if (!szName)
        szName = "";
    if (std::strlen(szName) + std::strlen(szExt) >= sizeof(szOut)) {
        at.Reject("map name %s is too long for %d bytes with %s", szName, SCENE_TEXT_SIZE, szExt);
        return false;
    }
    std::snprintf(szOut, sizeof(szOut), "%s%s", szName, szExt);
    return true;
}

bool ReadTile(CScriptValue cell, const char* szWhat, const SceneRow& at, POINT& pt)
{
    int32_t lXY[2] = {};
    ReadCellList(cell, lXY, 2);
    if (lXY[0] < -SCENE_TILE_MAX || lXY[0] > SCENE_TILE_MAX || lXY[1] < -SCENE_TILE_MAX || lXY[1] > SCENE_TILE_MAX) {
        at.Reject("%s point %d,%d lies off every map", szWhat, lXY[0], lXY[1]);
        return false;
    }
    pt = POINT{lXY[0], lXY[1]};
    return true;
}

// Groups of class 1..4, column 1..9 and row 1..5 (the title scene then a look id), skill keys,
// and a value of 0 or less that ends the group; the last group may end with the list.
bool CheckHeroes(const std::vector<int32_t>& v, bool bTitle, const SceneRow& at)
{
    const size_t uHead = bTitle ? 4 : 3;
    size_t i = 0;
    while (i < v.size()) {
        if (i + uHead > v.size()) {
            at.Reject("the heroes list ends inside the group at number %zu", i + 1);
            return false;
        }
        const int32_t lClass = v[i], lColumn = v[i + 1], lRow = v[i + 2];
        if (lClass < 1 || lClass > HERO_CLASSES || lColumn < 1 || lColumn > SCENE_HERO_COLUMNS || lRow < 1 ||
            lRow > BATTLE_LINE_NUM) {
            at.Reject("hero %d+%d+%d at number %zu: class 1..%d, column 1..%d, row 1..%d", lClass, lColumn, lRow, i + 1,
                      HERO_CLASSES, SCENE_HERO_COLUMNS, BATTLE_LINE_NUM);
            return false;
        }
        for (i += uHead; i < v.size() && v[i] > 0; ++i) {
            if (!IsSkillKey(v[i])) {
                at.Reject("hero skill key %d is no skill", v[i]);
                return false;
            }
        }
        ++i;  // the group's end
    }
    return true;
}

// In a level: a monster, the positions 1..169 it is shown at, 0; again and again. The title
// scene's intro instead: a tick, pairs of monster and line 1..5, 0; ticks rising.
bool CheckPreview(const std::vector<int32_t>& v, bool bTitle, const SceneRow& at)
{
    if (!bTitle) {
        int32_t lCurrent = 0;
        for (int32_t lValue : v) {
            if (lCurrent == 0) {
                if (!IsMonster(lValue)) {
                    at.Reject("preview monster %d is not in Monster.cse", lValue);
                    return false;
                }
                lCurrent = lValue;
            } else if (lValue == 0) {
                lCurrent = 0;
            } else if (lValue < 1 || lValue > SCENE_PREVIEW_POSITIONS) {
                at.Reject("preview position %d of monster %d outside 1..%d", lValue, lCurrent, SCENE_PREVIEW_POSITIONS);
                return false;
            }
        }
        return true;
    }
    size_t i = 0;
    bool bFirst = true;
    int32_t lLastTick = 0;
    while (i < v.size()) {
        const int32_t lTick = v[i++];
        if (!bFirst && lTick <= lLastTick) {
            at.Reject("intro tick %d does not come after tick %d", lTick, lLastTick);
            return false;
        }
        bFirst = false;
        lLastTick = lTick;
        for (; i < v.size() && v[i] != 0; i += 2) {
            if (i + 1 >= v.size()) {
                at.Reject("intro monster %d of tick %d has no line", v[i], lTick);
                return false;
            }
            if (!IsMonster(v[i]) || v[i + 1] < 1 || v[i + 1] > BATTLE_LINE_NUM) {
                at.Reject("intro monster %d on line %d of tick %d: a monster of Monster.cse on line 1..%d", v[i],
                          v[i + 1], lTick, BATTLE_LINE_NUM);
                return false;
            }
        }
        ++i;  // the group's end
    }
    return true;
}

// False (with its line) when the row cannot be played as written.
bool ReadSceneRow(CScriptValue row, int nRow, const CSceneMgrScript& script, SceneInfo& info)
{
    info.m_lId = row.GetAt(COL_ID).ToInt();
    const SceneRow at{nRow, info.m_lId};
    const bool bTitle = info.m_lId == ToInt(SceneId::Title);
    const int32_t lChapter = info.m_lId / 100 - 1;
    info.m_lChapter = lChapter > LAST_CHAPTER ? -1 : lChapter;
    ReadCellText(row.GetAt(COL_NAME), info.m_szName);
    if (!ReadMapName(row.GetAt(COL_MAP_FILE), ".map", at, info.m_szMapFile) ||
        !ReadMapName(row.GetAt(COL_MAP_DATA), ".mai", at, info.m_szMapData) ||
        !ReadTile(row.GetAt(COL_VIEW), "view", at, info.m_ptView) ||
        !ReadTile(row.GetAt(COL_BASE), "base", at, info.m_ptBase))
        return false;
    const POINT& ptBase = info.m_ptBase;
    info.m_rcBattle = RECT{ptBase.x - BATTLE_HALF_WIDTH, ptBase.y - BATTLE_HALF_HEIGHT, ptBase.x + BATTLE_HALF_WIDTH,
                           ptBase.y + BATTLE_HALF_HEIGHT};
    info.m_lBaseColumn = ptBase.x + BASE_COLUMN_OFFSET;
    info.m_lMusic = row.GetAt(COL_MUSIC).ToInt();
    info.m_lStartEnergy = row.GetAt(COL_START_ENERGY).ToInt();
    info.m_lExtraMonsters = row.GetAt(COL_EXTRA_MONSTERS).ToInt();
    info.m_lLoadingTip = row.GetAt(COL_LOADING_TIP).ToInt();
    info.m_lLoadingMonster = row.GetAt(COL_LOADING_MONSTER).ToInt();
    if (!ReadSceneList(row.GetAt(COL_HAND_HINTS), SCENE_HAND_HINTS_MAX, "hand hint", at, info.m_vHandHints))
        return false;
    info.m_bNoGate = row.GetAt(COL_NO_GATE).ToInt();
    info.m_bNoSpecialHead = row.GetAt(COL_NO_SPECIAL_HEAD).ToInt();
    info.m_bNoThingInfo = row.GetAt(COL_NO_THING_INFO).ToInt();
    info.m_bPlain = row.GetAt(COL_PLAIN).ToInt();
    info.m_bAutoStart = row.GetAt(COL_AUTO_START).ToInt();
    info.m_lShowLength = row.GetAt(COL_SHOW_LENGTH).ToInt();
    info.m_bKeepLayout = row.GetAt(COL_KEEP_LAYOUT).ToInt();
    info.m_bTakeLayout = row.GetAt(COL_TAKE_LAYOUT).ToInt();
    // Written one above the class, so that 0 is none.
    const int32_t lNewHero = row.GetAt(COL_NEW_HERO).ToInt();
    if (lNewHero < 0 || lNewHero > HERO_CLASS_SPECIAL + 1) {
        at.Reject("new hero %d outside 0..%d", lNewHero, HERO_CLASS_SPECIAL + 1);
        return false;
    }
    info.m_lNewHero = lNewHero - 1;
    // The new-skill window shows a skill under the class that lists it.
    info.m_lNewSkill = row.GetAt(COL_NEW_SKILL).ToInt();
    if (info.m_lNewSkill != 0 && g_pConfigMgr->GetActorClassOf(info.m_lNewSkill) < 0) {
        at.Reject("new skill %d is listed by no hero class", info.m_lNewSkill);
        return false;
    }
    info.m_lCageId = row.GetAt(COL_CAGE).ToInt();
    info.m_pCage = script.FindCage(info.m_lCageId);
    return ReadSceneList(row.GetAt(COL_HEROES), SCENE_HEROES_MAX, "heroes", at, info.m_vHeroes) &&
        CheckHeroes(info.m_vHeroes, bTitle, at) &&
        ReadSceneList(row.GetAt(COL_PREVIEW), SCENE_PREVIEW_MAX, "preview", at, info.m_vPreview) &&
        CheckPreview(info.m_vPreview, bTitle, at);
}

// Every line must start on the scene's map, or the level could not be entered; a map that
// cannot be read yet is left to the load, which says so itself.
bool CheckLinesOnMap(const SceneInfo& info, const SceneRow& at)
{
    LONG lWidth = 0, lHeight = 0;
    if (!Fun_ReadMapSize(info.m_szMapFile, lWidth, lHeight))
        return true;
    for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i) {
        const POINT pt = CSceneMgrTile::LineStart(info.m_ptBase, i);
        if (!Fun_IsTileOnMapOfSize(pt, lWidth, lHeight)) {
            at.Reject("line %d starts at %d,%d, off the map %s", static_cast<int>(i + 1), static_cast<int>(pt.x),
                      static_cast<int>(pt.y), info.m_szMapFile);
            return false;
        }
    }
    return true;
}

}  // namespace

bool CSceneMgrScript::Init()
{
    // A start after an earlier one reads everything anew.
    m_Cages.clear();
    m_Scenes.clear();
    for (int32_t i = 1; i <= CAGE_FILES; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof(szName), "Cage_%d.cse", static_cast<int>(i));
        if (!g_pScriptUpdate->LoadScript(szName, this, 0)) {
            KX_ERROR("CSceneMgr::Init, LoadScript [%s] false!", szName);
            return false;
        }
    }
    if (!g_pScriptUpdate->LoadScript(SCENE_TABLE, this, 0)) {
        KX_ERROR("CSceneMgr::Init, LoadScript [Scene.cse] false!");
        return false;
    }
    // The game starts on the title scene and returns to it; nothing could stand in for it.
    if (!FindScene(ToInt(SceneId::Title))) {
        KX_ERROR("CSceneMgr::Init, no Scene 1!");
        return false;
    }
    return true;
}

bool CSceneMgrScript::OnLoadScript(IScriptTable* pTable, IResScript*, const char* szFileName)
{
    if (!pTable || !szFileName)
        return false;
    CScriptValue table;
    table.Attach(pTable);
    if (std::strstr(szFileName, SCENE_TABLE))
        return LoadScene(table);
    if (std::strstr(szFileName, "Cage_"))
        return LoadCage(table, szFileName);
    return false;
}

bool CSceneMgrScript::OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName)
{
    return OnLoadScript(pTable, pDocument, szFileName);
}

const SceneInfo* CSceneMgrScript::FindScene(int32_t lId) const
{
    auto it = m_Scenes.find(lId);
    return it == m_Scenes.end() ? nullptr : &it->second;
}

const CageInfo* CSceneMgrScript::FindCage(int32_t lId) const
{
    auto it = m_Cages.find(lId);
    return it == m_Cages.end() ? nullptr : &it->second;
}

const SceneInfo* CSceneMgrScript::PutScene(const SceneInfo& info)
{
    SceneInfo& record = m_Scenes[info.m_lId];
    record = info;
    return &record;
}

bool CSceneMgrScript::LoadScene(CScriptValue& table)
{
    m_Scenes.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        SceneInfo info;
        // A later row of the same id replaces the earlier one.
        if (ReadSceneRow(table.GetAt(r), r, *this, info) && CheckLinesOnMap(info, SceneRow{r, info.m_lId}))
            m_Scenes[info.m_lId] = std::move(info);
    }
    return true;
}
