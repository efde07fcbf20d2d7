// The sample skill files as the skill manager reads them at start-up, against what they lean on:
// every skill the hero and monster tables name is served by its key, every status, effect,
// enhancement, summon, object and trap that a level or an enhancement names is defined, and the
// objects that fly and throw have samples that show them with the magics and sounds they play;
// every status shows through a display node whose magics and shapes are in the packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/SkillMgrScript.h"
#include "combat/SkillObj.h"
#include "combat/StatusMgrScript.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/ResLoader.h"
#include "engine/ResMgr.h"
#include "tests/support/WorldKit.h"
#include "world/ConfigMgr.h"

namespace {

// Enhancement kinds whose values are status ids.
constexpr int32_t STATUS_KINDS[] = {13, 14, 15};

class SkillSampleTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        ASSERT_TRUE(m_config.Init());
        ASSERT_TRUE(m_statuses.Create());
        ASSERT_TRUE(m_mgr.Init()) << ::testing::PrintToString(m_log.errors);
    }

    // Every level of every skill the manager read.
    std::vector<const CSkill*> Levels() const
    {
        std::vector<const CSkill*> vec;
        for (int32_t lID = 1; lID < CSkillMgr::MAX_SKILL_ID; ++lID)
            for (int32_t j = 1; j <= m_mgr.GetSkillLvNum(lID); ++j)
                vec.push_back(m_mgr.GetSkillByLv(lID, j));
        return vec;
    }
    void ExpectStatus(int32_t lStatus, const std::string& strBy)
    {
        ++m_uStatusesNamed;
        EXPECT_NE(m_statuses.FindStatus(lStatus), nullptr) << strBy << " names status " << lStatus;
    }

    CConfigMgr m_config;
    CStatusMgrScript m_statuses;
    CSkillMgr m_mgr;
    size_t m_uStatusesNamed = 0;
};

TEST_F(SkillSampleTest, EverySkillTheHeroAndMonsterTablesNameIsServedByItsKey)
{
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        const ST_ActorInfo* pActor = m_config.GetActor(c);
        ASSERT_NE(pActor, nullptr);
        SCOPED_TRACE("class " + std::to_string(c));
        const CSkill* pBasic = m_mgr.GetSkill(pActor->lFirstSkill);
        ASSERT_NE(pBasic, nullptr) << pActor->lFirstSkill;
        EXPECT_EQ(pBasic->GetParam(SkillParam::ProgramType), SKILL_PROGRAM_ACTIVE_BASIC);
        for (int32_t lID : pActor->lSkills)
            EXPECT_EQ(m_mgr.GetSkillLvNum(lID), 3) << "skill " << lID;
    }
    size_t uKeys = 0;
    for (const auto& [lMonster, m] : m_config.GetMonsters()) {
        for (int32_t lKey : m.lSkill) {
            if (lKey <= 0)
                break;
            ++uKeys;
            EXPECT_NE(m_mgr.GetSkill(lKey), nullptr) << "monster " << lMonster << " skill " << lKey;
        }
    }
    EXPECT_GT(uKeys, 10u);
    // The gates' skill, asked for by its key.
    const CSkill* pGate = m_mgr.GetSkill(5001);
    ASSERT_NE(pGate, nullptr);
    EXPECT_EQ(pGate->GetParam(SkillParam::ProgramType), SKILL_PROGRAM_PLAYER);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

// Training reads a level's cost to the next one: below its last level every class skill must
// cost something, or the training button would stop at once.
TEST_F(SkillSampleTest, EveryClassSkillCostsProgressToTheNextLevelBelowItsLast)
{
    for (int32_t c = 0; c < HERO_CLASSES; ++c)
        for (int32_t lID : m_config.GetActor(c)->lSkills) {
            const int32_t lLevels = m_mgr.GetSkillLvNum(lID);
            ASSERT_GT(lLevels, 1) << "skill " << lID;
            for (int32_t j = 1; j < lLevels; ++j)
                EXPECT_GT(m_mgr.GetSkillByLv(lID, j)->GetParam(SkillParam::LvUpCost), 0)
                    << "class " << c << " skill " << lID << " level " << j;
        }
}

// A passive given to a player's hero must help the skill that hero starts with: a Mage the player
// summons holds only his Fire Bolt, so the Mage's focus has to quicken it.
TEST_F(SkillSampleTest, TheMagesFocusQuickensTheFireBoltAPlayersMageStartsWith)
{
    constexpr int32_t MAGE = 2;
    constexpr int32_t FOCUS = 304;
    const int32_t lFirstKey = m_config.GetActor(MAGE)->lFirstSkill;
    const CSkill* pFirst = m_mgr.GetSkill(lFirstKey);
    ASSERT_NE(pFirst, nullptr) << lFirstKey;
    const int32_t lBusy = pFirst->GetParam(SkillParam::Time);
    ASSERT_GT(lBusy, 0);
    struct Case {
        int32_t lLevel;
        int32_t lPerMille;  // what is left of the cast time
    };
    for (const Case& c : {Case{1, 750}, Case{2, 700}, Case{3, 650}}) {
        SCOPED_TRACE(c.lLevel);
        const CSkill* pFocus = m_mgr.GetSkillByLv(FOCUS, c.lLevel);
        ASSERT_NE(pFocus, nullptr);
        std::vector<int32_t> vecKeys;
        pFocus->GetParamVec(SkillList::SkillAddEffList, vecKeys);
        ASSERT_EQ(vecKeys.size(), 1u);
        const CSkillEnhance* pEnhance = m_mgr.GetSkillAddEff(vecKeys[0]);
        ASSERT_NE(pEnhance, nullptr);
        EXPECT_TRUE(pEnhance->HasSkill(lFirstKey / 1000));
        int32_t lTime = lBusy;
        pEnhance->Apply(ST_SkillChangeType_Table[SkillParam::Time], lTime);
        EXPECT_EQ(lTime, lBusy * c.lPerMille / 1000);
    }
}

TEST_F(SkillSampleTest, EveryStatusEffectEnhancementSummonObjectAndTrapNamedIsDefined)
{
    for (const CSkill* pSkill : Levels()) {
        const std::string strBy = "skill level " + std::to_string(pSkill->GetKey());
        std::vector<int32_t> vec;
        for (int32_t lList : {SkillList::SelfStatusID, SkillList::StatusIDBad, SkillList::StatusIDHelp}) {
            pSkill->GetParamVec(lList, vec);
            for (int32_t lStatus : vec)
                ExpectStatus(lStatus, strBy);
        }
        pSkill->GetParamVec(SkillList::EffectList, vec);
        for (int32_t lEffect : vec)
            EXPECT_NE(m_statuses.FindEffect(lEffect), nullptr) << strBy << " names effect " << lEffect;
        pSkill->GetParamVec(SkillList::SummonMst, vec);
        for (int32_t lMonster : vec)
            EXPECT_NE(m_config.GetMonster(lMonster), nullptr) << strBy << " summons " << lMonster;

        pSkill->GetParamVec(SkillList::SkillAddEffList, vec);
        for (int32_t lKey : vec) {
            const CSkillEnhance* pAdd = m_mgr.GetSkillAddEff(lKey);
            ASSERT_NE(pAdd, nullptr) << strBy << " grants " << lKey;
            for (int32_t lKind : STATUS_KINDS) {
                std::vector<int32_t> vecAdded;
                pAdd->ApplyVec(lKind, vecAdded);
                for (int32_t lStatus : vecAdded)
                    ExpectStatus(lStatus, "enhancement " + std::to_string(lKey));
            }
        }
        pSkill->GetParamVec(SkillList::SkillObjAddEffList, vec);
        for (int32_t lKey : vec)
            EXPECT_NE(m_mgr.GetSkillObjAddEff(lKey), nullptr) << strBy << " grants " << lKey;

        const int32_t lObj = pSkill->GetParam(SkillParam::SkillObjID);
        if (lObj <= 0)
            continue;
        const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(lObj);
        ASSERT_NE(pInfo, nullptr) << strBy << " spawns object " << lObj;
        const int32_t lTrap = pInfo->lParam[8];  // TrapID
        if (lTrap <= 0)
            continue;
        const ST_TrapInfo* pTrap = m_config.GetTrap(lTrap);
        ASSERT_NE(pTrap, nullptr) << "object " << lObj << " lays trap " << lTrap;
        for (int32_t i = 0; i < pTrap->lBadStatusCount && i < TRAP_STATUSES; ++i)
            ExpectStatus(pTrap->lBadStatus[i], "trap " + std::to_string(lTrap));
        for (int32_t i = 0; i < pTrap->lHelpStatusCount && i < TRAP_STATUSES; ++i)
            ExpectStatus(pTrap->lHelpStatus[i], "trap " + std::to_string(lTrap));
    }
    EXPECT_GT(m_uStatusesNamed, 20u) << "the walk reached the named statuses";
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

// The objects that leave the caster or move its target, by the skill levels that spawn them: each
// shows its type with the values that tell its behaviour (record index or skill parameter, value).
TEST_F(SkillSampleTest, FlyingAndThrowingObjectsHaveSamplesThatShowThem)
{
    using O = SkillObjParam::SkillObjParamId;
    struct Case {
        const char* szWhat;
        int32_t lKey, lType;
        std::vector<std::pair<O, int32_t>> obj;
        std::vector<std::pair<SkillParamId, int32_t>> skill;
        size_t uTiles;  // AttTileLst points; 0: not checked
    } cases[] = {
        {"melee hit", 101001, 0, {}, {}, 0},
        {"ground slam", 105001, 0, {{O::AttNum, 3}, {O::AttSpace, 500}}, {}, 9},
        {"arrow", 201001, 1,
         {{O::Fly_Distance, 0}, {O::Fly_TimeTile, 100}, {O::Fly_PierceProEnemy, 300}, {O::Fly_BeginType, 3},
          {O::Fly_MagicDis, 6}},
         {},
         0},
        {"volley", 202001, 1, {}, {{SkillParam::GunShotWidth, 1}}, 0},
        {"tracking bolt", 301001, 2,
         {{O::MagicIDRun, 90018}, {O::Fly_MagicDis, 6}, {O::Fly_JumpDis, 4}, {O::AttSpace, 300}, {O::Fly_BeginType, -1}},
         {},
         0},
        {"hook", 205001, 5, {}, {{SkillParam::GunShotMax, 6}}, 0},
        {"uppercut", 910001, 10, {}, {}, 0},
        // Enemies walk towards higher tile x; their flights go that way.
        {"spit", 914001, 1, {}, {{SkillParam::AttackDir, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szWhat) + " " + std::to_string(c.lKey));
        const CSkill* pSkill = m_mgr.GetSkill(c.lKey);
        ASSERT_NE(pSkill, nullptr);
        const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lParam[O::Type], c.lType);
        for (auto [lIndex, lValue] : c.obj)
            EXPECT_EQ(pInfo->lParam[lIndex], lValue) << "record index " << lIndex;
        for (auto [lParam, lValue] : c.skill)
            EXPECT_EQ(pSkill->GetParam(lParam), lValue) << "skill parameter " << lParam;
        if (c.uTiles) {
            EXPECT_EQ(pInfo->vecAttTile.size(), c.uTiles);
        }
    }
}

// The charges and the player's map casts, by the skill levels that spawn them: each object shows
// its type with the values that tell its behaviour, and the skills that move a foe hand out the
// statuses that do it.
TEST_F(SkillSampleTest, ChargesAndMapCastsHaveSamplesThatShowThem)
{
    using O = SkillObjParam::SkillObjParamId;
    struct Case {
        const char* szWhat;
        int32_t lKey, lType;
        std::vector<std::pair<O, int32_t>> obj;
        int32_t lBadStatus;  // 0: none asked for
    } cases[] = {
        {"gate blade", 5001, 99, {{O::AttNum, 9}, {O::AttSpace, 150}, {O::MagicIDRun, 95401}}, 0},
        {"guardian beast", 103001, 100, {{O::ShenShouResID, 1995}, {O::MagicIDExplode, 95402}}, 0},
        {"arrow rain", 203001, 101, {{O::AttNum, 5}, {O::AttSpace, 400}}, 0},
        {"wolf pack", 303001, 102, {}, 0},
        {"holy smite", 403001, 101, {{O::AttNum, 5}, {O::AttSpace, 400}}, 0},
        {"knight's charge", 106001, 4, {{O::MagicIDExplode, 95403}}, 19001},
        {"banish", 406001, 0, {}, 8001},
        {"rush", 916001, 8, {}, 0},
        {"boss trample", 915001, 52, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szWhat) + " " + std::to_string(c.lKey));
        const CSkill* pSkill = m_mgr.GetSkill(c.lKey);
        ASSERT_NE(pSkill, nullptr);
        const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lParam[O::Type], c.lType);
        for (auto [lIndex, lValue] : c.obj)
            EXPECT_EQ(pInfo->lParam[lIndex], lValue) << "record index " << lIndex;
        if (c.lBadStatus) {
            std::vector<int32_t> vec;
            pSkill->GetParamVec(SkillList::StatusIDBad, vec);
            EXPECT_EQ(vec, std::vector<int32_t>{c.lBadStatus});
        }
    }
    EXPECT_GT(m_mgr.GetSkill(103001)->GetParam(SkillParam::Cure), 0) << "the beast heals the heroes";
    EXPECT_EQ(m_config.GetMonster(111)->lSkill[0], 916001) << "the charger's rush";
    const int32_t* pBoss = m_config.GetMonster(120)->lSkill;
    EXPECT_NE(std::find(pBoss, pBoss + MONSTER_SKILLS, 915001), pBoss + MONSTER_SKILLS) << "the boss tramples";
}

// The statuses that move a creature or make things around it, as the monsters that start with
// them and the skills that give them hold them: each carries one effect of its type, with the
// values that tell what it does, and lasts past its movement.
TEST_F(SkillSampleTest, MovingAndSpawningStatusesCarryTheirEffects)
{
    struct Case {
        int32_t lStatus, lMonster;  // 0: a skill gives it
        int32_t lEffectType;
        std::vector<int32_t> params;
        int32_t lMinTime;  // -1: until removed
    } cases[] = {
        {19001, 0, 11, {2}, 75},                    // knocked back two columns
        {8001, 0, 8, {1}, 500},                     // rises away for good
        {20001, 112, 4, {}, -1},                    // hops back from projectiles
        {21001, 113, 6, {1, 1}, 500},               // falls, shakes the screen and crushes
        {22001, 114, 7, {2, 3, 4000, 108, 0}, -1},  // slimelings on six places, one every 4 s
        {2001, 115, 2, {2, 4, 6, 10}, -1},          // an element every 6 s, each lying 10 s
        {2001, 98, 2, {2, 4, 6, 10}, -1},           // the fifth summon's energy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.lStatus) + " monster " + std::to_string(c.lMonster));
        if (c.lMonster) {
            const ST_MonsterInfo* pMonster = m_config.GetMonster(c.lMonster);
            ASSERT_NE(pMonster, nullptr);
            EXPECT_EQ(pMonster->lStatus[0], c.lStatus) << "it starts with the status";
        }
        const ST_StatusInfo* pStatus = m_statuses.FindStatus(c.lStatus);
        ASSERT_NE(pStatus, nullptr);
        if (c.lMinTime < 0) {
            EXPECT_EQ(pStatus->lTime, -1);
        } else {
            EXPECT_GE(pStatus->lTime, c.lMinTime);
        }
        ASSERT_EQ(pStatus->vecEffect.size(), 1u);
        const ST_EffectInfo* pEffect = m_statuses.FindEffect(pStatus->vecEffect[0]);
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(pEffect->lTypeID, c.lEffectType);
        EXPECT_EQ(pEffect->vecParams, c.params);
    }
    EXPECT_NE(m_config.GetMonster(108), nullptr) << "the nest's slimeling";
}

// What an object of a type plays by itself, whatever its record says, is in the packs wherever a
// sample record of that type exists: a hook without its chain would draw nothing.
TEST_F(SkillSampleTest, TheMagicsAndSoundsAnObjectTypePlaysByItselfAreInThePacks)
{
    struct Case {
        int32_t lType;
        std::vector<int32_t> magics, sounds;
    } cases[] = {
        {5, {90016}, {2206, 2207}},  // the chain's segment; the hook thrown, the hurl
    };
    std::map<int32_t, int> types;
    for (const CSkill* pSkill : Levels())
        if (const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID)))
            ++types[pInfo->lParam[SkillObjParam::Type]];
    IResScript* pSounds = g_pResMgr->OpenResScript("Sound.res", 0, nullptr);
    ASSERT_NE(pSounds, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.lType));
        EXPECT_GT(types[c.lType], 0) << "no sample record of the type";
        for (int32_t lMagic : c.magics) {
            EXPECT_NE(g_ResLoader.GetMagicNode(lMagic), nullptr) << "magic " << lMagic;
            EXPECT_TRUE(g_pFileSystem[FS_VMAGIC]->Exists((std::to_string(lMagic) + ".mfp").c_str())) << lMagic;
        }
        for (int32_t lSound : c.sounds) {
            IResNode* pNode = pSounds->GetNode(lSound);
            ASSERT_NE(pNode, nullptr) << "sound " << lSound;
            const char* szSrc = pNode->GetString("src");
            ASSERT_NE(szSrc, nullptr) << "sound " << lSound;
            EXPECT_TRUE(g_pFileSystem[FS_VSOUND]->Exists(szSrc)) << szSrc;
        }
    }
}

// A status whose display node is missing shows nothing at all, and a display whose magic is
// missing or plays once would drop the look while the status still holds.
TEST_F(SkillSampleTest, EveryStatusShowsThroughADisplayNodeWhoseMagicsAndShapesAreInThePacks)
{
    ASSERT_FALSE(m_statuses.GetStatuses().empty());
    std::map<int32_t, int32_t> magicOf;  // status-view id -> its magic
    for (const auto& [lID, info] : m_statuses.GetStatuses()) {
        IResNode* pNode = g_ResLoader.GetStatusViewNode(info.lLightEffect);
        ASSERT_NE(pNode, nullptr) << "status " << lID << " names display " << info.lLightEffect;
        int32_t lMagic = 0, lShape[2] = {0, 0};
        pNode->GetInt("MagicID", &lMagic, 0);
        if (lMagic)
            magicOf[info.lLightEffect] = lMagic;
        if (pNode->GetIntArray("Status_ChangeShap", lShape, 2) > 0) {
            int32_t lType = -1;
            EXPECT_TRUE(g_ResLoader.GetLookType(lShape[0], &lType)) << "display " << info.lLightEffect << " shape " << lShape[0];
        }
    }
    EXPECT_GE(magicOf.size(), 5u) << "the stars, flames, ring, glow and violet stars";
    for (const auto& [lView, lMagic] : magicOf) {
        SCOPED_TRACE("display " + std::to_string(lView) + " magic " + std::to_string(lMagic));
        IResNode* pMagic = g_ResLoader.GetMagicNode(lMagic);
        ASSERT_NE(pMagic, nullptr);
        EXPECT_TRUE(g_pFileSystem[FS_VMAGIC]->Exists((std::to_string(lMagic) + ".mfp").c_str()));
        SViewMagicParams params;
        CResLoader::ReadViewMagicParams(pMagic, &params);
        EXPECT_EQ(params.lLoopTime, 0) << "lasts until the status ends it";
    }
}


// The devil's chain as its objects hand it on: every key an object adds or takes away is there
// with the object type its turn needs, each set piece leaves the part once cast (one that stayed
// would come back by its cooldown, and the lightning, adding itself back, would double), the
// clones and imps the objects make are in the table, and the boss starts with its stomp and the
// lightning alone, so the lightning comes first.
TEST_F(SkillSampleTest, TheDevilsChainHandsOnKeysThatExist)
{
    using O = SkillObjParam::SkillObjParamId;
    struct Piece {
        const char* szWhat;
        int32_t lKey, lType, lOneTime;
    } chain[] = {
        {"lightning, adds the shield and itself", 903025, 53, 1},
        {"shield, its end adds the clones", 903029, 50, 1},
        {"clones, give the shot and the blow, then the rain", 903026, 51, 1},
        {"imp rain", 903028, 54, 1},
        {"the clones' shot", 903027, 0, 0},
        {"the clones' blow", 901009, 0, 0},
        {"the boss's stomp", 903013, 0, 0},
    };
    for (const Piece& p : chain) {
        SCOPED_TRACE(std::string(p.szWhat) + " " + std::to_string(p.lKey));
        const CSkill* pSkill = m_mgr.GetSkill(p.lKey);
        ASSERT_NE(pSkill, nullptr);
        const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lParam[O::Type], p.lType);
        EXPECT_EQ(pSkill->GetParam(SkillParam::OneTime), p.lOneTime);
    }
    const ST_SkillObjInfo* pLightning = m_mgr.GetScript()->GetSkillObjInfo(903025);
    ASSERT_NE(pLightning, nullptr);
    EXPECT_EQ(pLightning->lParam[O::AttNum], 4);
    EXPECT_EQ(pLightning->lParam[O::AttSpace], 600);
    EXPECT_EQ(pLightning->lParam[O::MagicIDRun], 95503);
    const ST_SkillObjInfo* pShield = m_mgr.GetScript()->GetSkillObjInfo(903029);
    ASSERT_NE(pShield, nullptr);
    EXPECT_NE(m_config.GetTrap(pShield->lParam[O::TrapID]), nullptr) << "the shield's dome";

    // Levels run 1, 2, ... so the chain's keys are reached; below them plain hits only.
    ASSERT_EQ(m_mgr.GetSkillLvNum(903), 29);
    ASSERT_EQ(m_mgr.GetSkillLvNum(901), 9);
    for (int32_t lLv = 1; lLv <= 24; ++lLv) {
        const CSkill* pSkill = m_mgr.GetSkillByLv(903, lLv);
        const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
        ASSERT_NE(pInfo, nullptr) << "level " << lLv;
        EXPECT_EQ(pInfo->lParam[O::Type], 0) << "level " << lLv;
    }

    const ST_MonsterInfo* pBoss = m_config.GetMonster(900);
    ASSERT_NE(pBoss, nullptr);
    std::vector<int32_t> keys;
    for (int32_t lKey : pBoss->lSkill)
        if (lKey > 0)
            keys.push_back(lKey);
    EXPECT_EQ(keys, (std::vector<int32_t>{903013, 903025}));
    EXPECT_EQ(pBoss->lTough, 1) << "the end monster";
    for (int32_t lMade : {652, 696}) {
        const ST_MonsterInfo* p = m_config.GetMonster(lMade);
        ASSERT_NE(p, nullptr) << lMade;
        EXPECT_EQ(p->lCamp, pBoss->lCamp) << lMade;
    }
}

// The monsters that call others, each with the skill its maker needs, and every monster they make
// in the table on their side; the flying rider's drop is cast only in the air, where its object
// wants the caster (a standing cast would never come).
TEST_F(SkillSampleTest, SummonersCarryTheSkillsTheirMakersNeed)
{
    struct Maker {
        const char* szWhat;
        int32_t lMonster;
        int32_t lObjType;  // -1: an AI skill
        int32_t lAISkill;
        std::vector<int32_t> made;
    } makers[] = {
        {"captain's guards", 690, -1, 1, {596}},
        {"warlord's formation", 691, -1, 2, {495, 496}},
        {"two imp waves", 693, 6, 0, {505}},
        {"soldier columns", 693, 7, 0, {597, 598, 599}},
        {"sky rider's drop", 694, 9, 0, {595}},
    };
    for (const Maker& m : makers) {
        SCOPED_TRACE(std::string(m.szWhat) + ", monster " + std::to_string(m.lMonster));
        const ST_MonsterInfo* pMaker = m_config.GetMonster(m.lMonster);
        ASSERT_NE(pMaker, nullptr);
        const CSkill* pFound = nullptr;
        for (int32_t lKey : pMaker->lSkill) {
            const CSkill* pSkill = lKey > 0 ? m_mgr.GetSkill(lKey) : nullptr;
            if (!pSkill)
                continue;
            const ST_SkillObjInfo* pInfo = m_mgr.GetScript()->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
            const bool bIt = m.lObjType < 0 ? pSkill->GetParam(SkillParam::AISkill) == m.lAISkill
                                            : pInfo && pInfo->lParam[SkillObjParam::Type] == m.lObjType;
            if (bIt)
                pFound = pSkill;
        }
        ASSERT_NE(pFound, nullptr);
        if (m.lObjType == 9) {
            EXPECT_EQ(pMaker->lFlying, 1);
            EXPECT_NE(pFound->GetParam(SkillParam::FlyAtt), 0);
        }
        for (int32_t lMade : m.made) {
            const ST_MonsterInfo* p = m_config.GetMonster(lMade);
            ASSERT_NE(p, nullptr) << lMade;
            EXPECT_EQ(p->lCamp, pMaker->lCamp) << lMade;
            EXPECT_EQ(p->lRandomFlag, 0) << lMade << " comes from its maker";
        }
    }
    EXPECT_EQ(m_config.GetMonster(692)->lAIObject, 1) << "the rusher";
}

// The tooltips write names and descriptions into their markup as they are: a "<" would open a
// tag, and a "|" in a name would cut it over two lines (a description's "|" is its line break).
TEST_F(SkillSampleTest, NamesAndDescriptionsTheTooltipsWriteHoldNoMarkupInEitherLanguage)
{
    // The characters, not bytes: a Chinese character's second byte may be a "|".
    auto markup = [](std::string_view text, bool bBarToo) {
        for (size_t i = 0; i < text.size(); ++i) {
            const auto ch = static_cast<unsigned char>(text[i]);
            if (ch >= 0x81 && i + 1 < text.size())
                ++i;
            else if (ch == '<' || (bBarToo && ch == '|'))
                return true;
        }
        return false;
    };
    const int32_t lOldLanguage = g_GlobalSetting.m_lLanguage;
    for (int32_t lLanguage : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lLanguage));
        g_GlobalSetting.m_lLanguage = lLanguage;
        CConfigMgr config;
        ASSERT_TRUE(config.Init());
        for (const auto& [lId, goods] : config.GetAllGoods())
            EXPECT_FALSE(markup(goods.szName, true)) << "goods " << lId;
        for (int32_t c = 0; c < HERO_CLASSES; ++c)
            EXPECT_FALSE(markup(config.GetActor(c)->szName, true)) << "class " << c;
        CSkillMgr skills;
        ASSERT_TRUE(skills.Init()) << ::testing::PrintToString(m_log.errors);
        for (int32_t lID = 1; lID < CSkillMgr::MAX_SKILL_ID; ++lID) {
            for (int32_t j = 1; j <= skills.GetSkillLvNum(lID); ++j) {
                const CSkill* pSkill = skills.GetSkillByLv(lID, j);
                SCOPED_TRACE("skill " + std::to_string(lID) + " level " + std::to_string(j));
                EXPECT_FALSE(markup(pSkill->GetName(), true));
                EXPECT_FALSE(markup(pSkill->GetDesc(), false));
                EXPECT_FALSE(markup(pSkill->GetSubDesc(), false));
            }
        }
    }
    g_GlobalSetting.m_lLanguage = lOldLanguage;
}

}  // namespace
