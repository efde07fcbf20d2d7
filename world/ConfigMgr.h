// The configuration tables read at start-up: monsters and their level rows, goods with their
// grade and type rows, hero classes and levels, traps, tips and techs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ScriptTable.h"

constexpr int32_t MONSTER_LV_ROWS = 6;
constexpr int32_t GOODS_GRADES = 5;
constexpr int32_t GOODS_TYPES = 7;
// The two types any hero may wear, and that keep fewer attributes.
constexpr int32_t GOODS_TYPE_AMULET = 5;
constexpr int32_t GOODS_TYPE_RING = 6;
constexpr int32_t EQUIP_LOCATIONS = 8;  // the places of a hero's worn goods
constexpr int32_t GOODS_CLASS_ANY = 4;  // stored class of goods any hero may wear
constexpr int32_t GOODS_TYPE_SLOTS = 5;  // slot 0 any class, 1..4 the hero classes
constexpr int32_t GOODS_ATTRS = 3;       // attack, defence, max HP
constexpr int32_t HERO_CLASSES = 4;
constexpr int32_t HERO_LEVELS = 100;
constexpr int32_t HERO_SKILLS = 5;
constexpr int32_t BODY_PART_COUNT = 22;
constexpr int32_t MONSTER_STATUSES = 10;
constexpr int32_t MONSTER_SKILLS = 5;
constexpr int32_t TRAP_STATUSES = 10;
constexpr int32_t TRAP_TILE_ROOM = 400;
constexpr int32_t TRAP_TILES_READ = 200;

struct ST_MonsterInfo {
    char szName[32];
    int32_t lId;
    int32_t lViewRes;  // the look id of its view
    int32_t lBarPic;
    int32_t lBarFlag;  // above 0: an info bar while alive
    int32_t lRandomFlag;  // 1: on the random-monster list
    int32_t lCamp;
    int32_t lReward;  // soul value, box count, and the battle stage's wave weight
    int32_t lBoxCount[2];  // [low, high]; both 0: the level row's drop base decides
    int32_t lGoodsQuality[2];  // per mille, 0 <= low <= high <= 1000
    int32_t lHPFactor;
    int32_t lAttackFactor;
    int32_t lMoveSpeed;
    int32_t lSplitId;
    int32_t lSplitCount;
    int32_t lFlying;
    int32_t lPosture;  // the alternative idle and walk actions
    int32_t lTough;  // 1 marks the stage's end monster too
    int32_t lStatusResist;
    int32_t lColumn18;
    int32_t lAIMode;
    int32_t lAIObject;
    int32_t lStatus[MONSTER_STATUSES];
    int32_t lSkill[MONSTER_SKILLS];  // skill keys

    ST_MonsterInfo();
};

struct ST_MonsterLvInfo {
    int32_t lHPBase;
    int32_t lAttackBase;
    int32_t lSoulBase;  // above 0: souls are divided by it
    int32_t lDropBase;
};

struct ST_GoodsInfo {
    int32_t lId;
    char szName[32];
    int32_t lPicId;
    int32_t lType;   // 0..6
    int32_t lGrade;  // 1..5
    int32_t lClass;  // 0..3 a hero class, 4 any
    int32_t lAttr[GOODS_ATTRS][2];  // (min, max) in thousandths
};

// 4 look ids (one per hero class), then per attribute 4 class factors and 7 type factors.
struct ST_GoodsLvInfo {
    static constexpr int32_t COUNT = 37;
    int32_t lValues[COUNT];

    int32_t LookId(int32_t lClass) const { return lValues[lClass]; }
    int32_t ClassFactor(int32_t lAttr, int32_t lClass) const { return lValues[4 + 11 * lAttr + lClass]; }
    int32_t TypeFactor(int32_t lAttr, int32_t lType) const { return lValues[8 + 11 * lAttr + lType]; }
};

struct ST_GoodsTypeInfo {
    char szName[GOODS_TYPE_SLOTS][32];
};

struct ST_ActorInfo {
    char szName[32];
    char szDesc[500];
    int32_t lViewRes;  // look type
    int32_t lDefaultLooks[BODY_PART_COUNT];
    int32_t lHeadPic[2];
    int32_t lFirstSkill;  // the basic attack's skill key
    int32_t lSkills[HERO_SKILLS];
    int32_t lCost;
    int32_t lCooldown;  // ms
};

// The fifth summon: made by the hero maker as a monster, kept apart from the hero classes.
struct ST_FifthSummonInfo {
    char szName[32];
    char szDesc[500];
    int32_t lHeadPic[2];
    int32_t lCost;
    int32_t lCooldown;
};

struct ST_ActorLvInfo {
    int32_t lBaseHP;
    int32_t lBaseAttack;
    int32_t lExp;  // needed for the next level; 0 or less: no level-up
};

struct ST_TrapInfo {
    int32_t lId;
    int32_t lAppearMagic;
    int32_t lCloseMagic;
    int32_t lLastMagic;
    int32_t lLife;    // ms
    int32_t lPeriod;  // ms between triggers
    int32_t lCamp;
    int32_t lDamage;  // -1: none
    int32_t lDamageCoeff;
    int32_t lBadStatusCount;
    int32_t lBadStatus[TRAP_STATUSES];
    int32_t lHelpStatusCount;
    int32_t lHelpStatus[TRAP_STATUSES];
    int32_t lTileCount;  // numbers in the list, read as (dx, dy) pairs
    int32_t lTiles[TRAP_TILE_ROOM];
};

struct ST_TipInfo {
    int32_t lId;
    char szText[1024];
};

struct ST_TechInfo {
    int32_t lId;
    int32_t lUsed;
    int32_t lMinLevel;  // a scene id; 0 or less: any
    char szText[1024];
};

extern ST_FifthSummonInfo g_FifthSummonInfo;

class CScriptValue;

class CConfigMgr : public IScriptLoadCallback {
public:
    using GoodsLooks = std::vector<std::pair<int32_t, int32_t>>;  // (body part, look id)

    CConfigMgr();
    ~CConfigMgr() override = default;
    CConfigMgr(const CConfigMgr&) = delete;
    CConfigMgr& operator=(const CConfigMgr&) = delete;

    // Reads the ten tables in order; the first that fails stops start-up.
    bool Init();
    // The reader the file name picks; false rejects the table.
    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override;

    const ST_MonsterInfo* GetMonster(int32_t lId) const;
    // The index is clamped to 0..5.
    const ST_MonsterLvInfo& GetMonsterLv(int32_t lIndex) const;
    // 0 while no monster is on the random list.
    int32_t GetRandomMonsterId() const;
    const ST_GoodsInfo* GetGoods(int32_t lId) const;
    // Null outside grades 1..5.
    const ST_GoodsLvInfo* GetGoodsLv(int32_t lGrade) const;
    // The body parts the goods dress, with their looks; empty for goods that dress none.
    const GoodsLooks& GetGoodsLooks(int32_t lGoodsId);
    static int32_t MakeGoodsId(int32_t lGrade, int32_t lClass, int32_t lType);

    const ST_ActorInfo* GetActor(int32_t lClass) const;
    // A shared zero cell outside classes 0..3 and levels 1..100.
    const ST_ActorLvInfo& GetActorLv(int32_t lClass, int32_t lLevel) const;
    // The first class whose skills hold the id; -1 for none.
    int32_t GetActorClassOf(int32_t lSkillId) const;
    const ST_TrapInfo* GetTrap(int32_t lId) const;
    // Texts are never null: "" when there is none.
    const char* GetTip(int32_t lId) const;
    const char* GetTech(int32_t lId);
    // A tech allowed at the scene, each shown once before any repeats.
    const char* GetRandomTech(int32_t lSceneId);

    const std::unordered_map<int32_t, ST_MonsterInfo>& GetMonsters() const { return m_Monsters; }
    const std::unordered_map<int32_t, ST_GoodsInfo>& GetAllGoods() const { return m_Goods; }
    const std::unordered_map<int32_t, ST_TrapInfo>& GetTraps() const { return m_Traps; }
    const std::unordered_map<int32_t, ST_TipInfo>& GetTips() const { return m_Tips; }
    const std::vector<ST_TechInfo>& GetTechs() const { return m_Techs; }
    const std::vector<int32_t>& GetRandomMonsterIds() const { return m_RandomMonsters; }

private:
    bool LoadMonsterLv(CScriptValue& table);
    bool LoadMonster(CScriptValue& table);
    bool LoadGoodsType(CScriptValue& table);
    bool LoadGoodsLv(CScriptValue& table);
    bool LoadGoods(CScriptValue& table);
    bool LoadActor(CScriptValue& table);
    bool LoadActorLv(CScriptValue& table);
    bool LoadTrapInfo(CScriptValue& table);
    bool LoadTipInfo(CScriptValue& table);
    bool LoadTechInfo(CScriptValue& table);

    std::unordered_map<int32_t, ST_MonsterInfo> m_Monsters;
    ST_MonsterLvInfo m_MonsterLv[MONSTER_LV_ROWS];
    std::unordered_map<int32_t, ST_GoodsInfo> m_Goods;
    ST_GoodsLvInfo m_GoodsLv[GOODS_GRADES + 1];  // by grade; 0 stays zero
    ST_GoodsTypeInfo m_GoodsType[GOODS_TYPES];
    std::unordered_map<int32_t, GoodsLooks> m_GoodsLooks;
    std::vector<int32_t> m_RandomMonsters;
    ST_ActorInfo m_Actors[HERO_CLASSES];
    ST_ActorLvInfo m_ActorLv[HERO_CLASSES][HERO_LEVELS + 1];  // by level; 0 stays zero
    std::unordered_map<int32_t, ST_TrapInfo> m_Traps;
    std::unordered_map<int32_t, ST_TipInfo> m_Tips;
    std::vector<ST_TechInfo> m_Techs;  // in load order
    std::unordered_map<int32_t, size_t> m_TechIndex;
};

extern CConfigMgr* g_pConfigMgr;
