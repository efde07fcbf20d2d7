// The skill part tests' world: test skill levels (ScriptedSkill) of the ids below in a skill
// manager of the fixture's own, test actor and monster records, and creatures with the skill
// part the manager makes for them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/SkillEnhance.h"
#include "combat/SkillMgr.h"
#include "combat/SkillPartActor.h"
#include "combat/SkillPartMonster.h"
#include "combat/StatusMgr.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "world/ConfigMgr.h"

namespace test::skill_part {

// What the test levels were asked to cast, in order.
struct CastCall {
    int32_t lKey;
    int32_t lClock;  // the caster's part clock at the cast
    int32_t lEnhanceCount;
    int32_t lObjEnhanceCount;
};
inline std::vector<CastCall> g_Casts;

// A level whose cast succeeds or fails as told, and writes itself down.
class ScriptedSkill : public CSkill {
public:
    bool Cast(ICreature* pCaster, const SActHitData* pSlot) override
    {
        auto* pPart = dynamic_cast<CSkillPart*>(pCaster->GetPart(CrtPartType::Skill));
        g_Casts.push_back({GetKey(), pPart ? pPart->GetClock() : -1, pSlot ? pSlot->lEnhanceCount : -1,
                           pSlot ? pSlot->lObjEnhanceCount : -1});
        // As a listener of the act may: the caster and its parts are gone when Cast returns.
        if (m_bDestroysCaster)
            IMapThing::Destroy(pCaster);
        return m_bCasts;
    }
    bool m_bCasts = true;
    bool m_bDestroysCaster = false;
};

// Skill ids of the tests; each has level 1 only, so its key is id * 1000 + 1.
constexpr int32_t BASIC = 11;    // the class record's basic attack
constexpr int32_t ACTIVE = 12;   // ProgramType 3
constexpr int32_t ACTIVE2 = 13;
constexpr int32_t SPECIAL = 14;  // ProgramType 0
constexpr int32_t SPECIAL2 = 15;
constexpr int32_t PASSIVE = 16;
constexpr int32_t PLAYER = 303;  // the hero manager counts only its four player skills
constexpr int32_t PLAYER2 = 103;
constexpr int32_t MST_A = 21;    // monster skills
constexpr int32_t MST_B = 22;
constexpr int32_t MST_ONCE = 23;
constexpr int32_t MST_STORY = 24;  // StoryNoUse
constexpr int32_t ENHANCE_MAIN = 30;  // enhancement records 30001...

constexpr int32_t Key(int32_t lID) { return lID * 1000 + 1; }

constexpr int32_t MONSTER_ARMED = 40;  // record skills A, B, then a 0 that ends the list
constexpr int32_t MONSTER_PLAIN = 41;  // no skills
constexpr POINT BASE{96, 95};

inline std::string MonsterRow(int32_t lId, const std::string& strSkills)
{
    return "M\t" + std::to_string(lId) + "\t1981\t0\t0\t0\t1\t0\t\t\t1000\t1000\t80\t0\t0\t0\t0\t\t0\t\t" + strSkills + "\t0\t0\n";
}

class SkillPartTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_Casts.clear();
        m_pOldMgr = g_pSkillMgr;
        g_pSkillMgr = &m_mgr;
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        m_lOldPhase = g_GlobalSetting.m_lScenePhase;
        m_loader.SetSource(&m_files);
        const std::string strActor = "Knight\tK\t0\t10669\t11+12\t100\t8000\t" + std::to_string(Key(BASIC)) + "\t11+12+13+14+15\tx\tx\n";
        const std::string strMonster = MonsterRow(MONSTER_ARMED, std::to_string(Key(MST_A)) + "+" + std::to_string(Key(MST_B)) + "+0+" +
                                                                     std::to_string(Key(MST_ONCE))) +
                                       MonsterRow(MONSTER_PLAIN, "");
        m_files.Add("Actor.cse", std::vector<uint8_t>(strActor.begin(), strActor.end()));
        m_files.Add("Monster.cse", std::vector<uint8_t>(strMonster.begin(), strMonster.end()));
        ASSERT_TRUE(m_loader.LoadScript("Actor.cse", &m_config, 0));
        ASSERT_TRUE(m_loader.LoadScript("Monster.cse", &m_config, 0));
        ASSERT_EQ(m_config.GetActor(0)->lFirstSkill, Key(BASIC));

        Level(BASIC, SKILL_PROGRAM_ACTIVE, 500, 0);
        Level(ACTIVE, SKILL_PROGRAM_ACTIVE, 1000, 3000);
        Level(ACTIVE2, SKILL_PROGRAM_ACTIVE, 1000, 3000);
        Level(SPECIAL, SKILL_PROGRAM_ACTIVE_BASIC, 0, 3000);
        Level(SPECIAL2, SKILL_PROGRAM_ACTIVE_BASIC, 0, 3000);
        Level(PASSIVE, SKILL_PROGRAM_PASSIVE, 0, 0);
        Level(PLAYER, SKILL_PROGRAM_PLAYER, 0, 0);
        Level(PLAYER2, SKILL_PROGRAM_PLAYER, 0, 0);
        Level(MST_A, SKILL_PROGRAM_ACTIVE, 0, 3000);
        Level(MST_B, SKILL_PROGRAM_ACTIVE, 0, 3000);
        Level(MST_ONCE, SKILL_PROGRAM_ACTIVE, 0, 3000)->SetParam(SkillParam::OneTime, 1);
        Level(MST_STORY, SKILL_PROGRAM_ACTIVE, 0, 3000)->SetParam(SkillParam::StoryNoUse, 1);
        ASSERT_TRUE(m_mgr.RegisterSkillAddEff(ENHANCE_MAIN));
        ASSERT_TRUE(m_mgr.RegisterSkillObjAddEff(ENHANCE_MAIN));
    }

    void TearDown() override
    {
        if (m_bReady) {
            WorldTest::TearDown();  // the creatures and their parts go first
            g_pSkillMgr = m_pOldMgr;
            g_pConfigMgr = m_pOldConfig;
            g_GlobalSetting.m_lScenePhase = m_lOldPhase;
            if (m_bStatuses) {
                g_pStatusMgr->Release();
                g_pScriptUpdate = m_pOldScripts;
            }
            return;
        }
        WorldTest::TearDown();
    }

    // The sample effects and statuses, for passives that start effects.
    bool LoadStatusSamples()
    {
        m_bStatuses = true;
        m_pOldScripts = g_pScriptUpdate;
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        return g_pScriptUpdate && g_pStatusMgr->Init();
    }

    ScriptedSkill* Level(int32_t lID, int32_t lProgram, int32_t lTime, int32_t lColdTime)
    {
        auto* pSkill = new ScriptedSkill;
        pSkill->SetKey(lID, 1);
        pSkill->SetParam(SkillParam::ProgramType, lProgram);
        pSkill->SetParam(SkillParam::Time, lTime);
        pSkill->SetParam(SkillParam::ColdTime, lColdTime);
        if (!m_mgr.HasSkillLv(lID))
            m_mgr.RegisterSkillLv(lID);
        m_mgr.AddSkillLv(lID, pSkill);
        return pSkill;
    }
    ScriptedSkill* SkillOf(int32_t lID) { return static_cast<ScriptedSkill*>(m_mgr.GetSkill(Key(lID))); }

    // An enhancement record naming the skill ids, appended to the main id's levels; its key.
    int32_t Enhance(bool bObj, std::vector<int32_t> vecSkills)
    {
        auto* pRec = new CSkillEnhance(bObj ? SKILL_OBJ_CG_KINDS : SKILL_CG_KINDS);
        pRec->SetChangeSkill(std::move(vecSkills));
        const int32_t lKey = ENHANCE_MAIN * 1000 + ++(bObj ? m_lObjEnhances : m_lEnhances);
        if (bObj)
            m_mgr.AddSkillObjAddEff(ENHANCE_MAIN, pRec);
        else
            m_mgr.AddSkillAddEff(ENHANCE_MAIN, pRec);
        return lKey;
    }

    // A creature with the skill part the manager makes for it, set up as the factory will.
    test::TestCreature* Make(ThingKind eKind, int32_t lMonsterId = MONSTER_PLAIN, int32_t lAttackSpeed = 1000)
    {
        test::STestThingRecord rec;
        rec.ptTile = BASE;
        rec.lMonsterId = lMonsterId;
        test::TestCreature* pCrt = NewCreature(eKind, rec);
        if (!pCrt)
            return nullptr;
        pCrt->SetRawProp(CrtProp::AttackSpeed, lAttackSpeed);
        ISkillPart* pPart = m_mgr.CreateSkillPart(pCrt);
        EXPECT_NE(pPart, nullptr);
        if (!pPart)
            return pCrt;
        pPart->Create(pCrt, 0, 0);
        pCrt->SetPart(CrtPartType::Skill, pPart);
        pPart->OnPartsReady();
        return pCrt;
    }
    static CSkillPartActor* Hero(ICreature* p) { return static_cast<CSkillPartActor*>(p->GetPart(CrtPartType::Skill)); }
    static CSkillPartMonster* Monster(ICreature* p) { return static_cast<CSkillPartMonster*>(p->GetPart(CrtPartType::Skill)); }
    // Whole ticks of the part's 100 ms timer.
    void Ticks(int n) { Tick(static_cast<uint32_t>(n) * 100); }
    static std::vector<int32_t> CastKeys()
    {
        std::vector<int32_t> vec;
        for (const CastCall& c : g_Casts)
            vec.push_back(c.lKey);
        return vec;
    }

    CSkillMgr m_mgr;
    CSkillMgr* m_pOldMgr = nullptr;
    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    CConfigMgr m_config;
    CConfigMgr* m_pOldConfig = nullptr;
    int32_t m_lOldPhase = 0;
    int32_t m_lEnhances = 0;
    int32_t m_lObjEnhances = 0;
    bool m_bStatuses = false;
    IScriptUpdateMgr* m_pOldScripts = nullptr;
};

}  // namespace test::skill_part
