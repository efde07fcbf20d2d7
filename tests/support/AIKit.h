// What the AI skill and AI object tests share: monsters on the headless world with a real
// monster AI part and a skill part that counts its pauses, monster records naming AI objects,
// and recorders standing in for the skill manager's hit queue and map-skill casts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "world/AIMgr.h"
#include "world/AIPart.h"
#include "world/ConfigMgr.h"
#include "world/HitHost.h"
#include "world/SkillCastHost.h"

namespace test {

// Monster records: AI mode 0 (they stand), with or without an AI object.
constexpr int32_t AI_PLAIN_MONSTER = 10;
constexpr int32_t AI_RUSHER_MONSTER = 11;
constexpr int32_t AI_GATE_MONSTER = 99;

// A monster's skill part that never casts and counts its pauses.
class CountingSkillPart : public ISkillPartMonster {
public:
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    CrtPartType GetPartType() override { return CrtPartType::Skill; }
    ICreature* GetOwner() override { return m_pOwner; }
    void Forbid(bool bForbid) override { m_lForbid += bForbid ? 1 : -1; }
    bool IsBusy() override { return false; }
    bool UseSkill() override { return false; }

    ICreature* m_pOwner = nullptr;
    int32_t m_lForbid = 0;
};

struct CampHit {
    int32_t lTargetUID;
    CrtCamp eCamp;
    int64_t llDamage;
};

class HitRecorder : public IHitHost {
public:
    void QueueTrapHit(IMapThing*, const ST_TrapInfo&) override {}
    void QueueCampHit(IMapThing* pTarget, CrtCamp eCamp, int64_t llDamage) override
    {
        hits.push_back({pTarget ? pTarget->GetUID() : 0, eCamp, llDamage});
    }
    std::vector<CampHit> hits;
};

struct PlayerCast {
    int32_t lKey;
    int32_t lGateUID;
    CrtCamp eCamp;
    POINT ptTile;
};

class CastRecorder : public ISkillCastHost {
public:
    bool CastPlayerSkill(int32_t lSkillKey, int32_t lGateUID, CrtCamp eCamp, const POINT& ptTile) override
    {
        casts.push_back({lSkillKey, lGateUID, eCamp, ptTile});
        if (m_OnCast) {
            // The cast may delete the gate, as the real gate skill does.
            const std::function<void()> fnCast = m_OnCast;
            fnCast();
        }
        return true;
    }
    std::vector<PlayerCast> casts;
    std::function<void()> m_OnCast;
};

class AIWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldConfig = g_pConfigMgr;
        m_pOldLoader = g_pScriptUpdate;
        m_pOldHit = g_pHitHost;
        m_pOldCast = g_pSkillCastHost;
        g_pConfigMgr = &m_config;
        g_pScriptUpdate = &m_loader;
        g_pHitHost = &m_hits;
        g_pSkillCastHost = &m_casts;
        m_loader.SetSource(&m_files);
        const std::string strRows = MonsterRow("Plain", AI_PLAIN_MONSTER, 0) + MonsterRow("Rusher", AI_RUSHER_MONSTER, 1) +
                                    MonsterRow("Gate", AI_GATE_MONSTER, 2);
        m_files.Add("Monster.cse", std::vector<uint8_t>(strRows.begin(), strRows.end()));
        ASSERT_TRUE(m_loader.LoadScript("Monster.cse", &m_config, 0));
        ASSERT_NE(m_config.GetMonster(AI_GATE_MONSTER), nullptr);
        m_bKit = true;
    }

    void TearDown() override
    {
        WorldTest::TearDown();
        if (!m_bKit)
            return;
        g_pConfigMgr = m_pOldConfig;
        g_pScriptUpdate = m_pOldLoader;
        g_pHitHost = m_pOldHit;
        g_pSkillCastHost = m_pOldCast;
    }

    static std::string MonsterRow(const char* szName, int32_t lId, int32_t lAIObj)
    {
        return std::string(szName) + "\t" + std::to_string(lId) + "\t1981\t0\t0\t0\t1\t0\t\t\t1000\t1000\t80\t0\t0\t0\t0\t\t0\t\t\t" +
               std::to_string(lAIObj) + "\t0\n";
    }

    // A monster (or hero) with the manager's AI part and a counting skill part, set up as the
    // factory does; the record's AI object starts when the parts are ready.
    TestCreature* Make(ThingKind eKind, POINT ptTile, int32_t lMonsterId = AI_PLAIN_MONSTER, int32_t lBaseAttack = 0)
    {
        STestThingRecord rec;
        rec.ptTile = ptTile;
        rec.lMonsterId = lMonsterId;
        TestCreature* pCrt = NewCreature(eKind, rec);
        if (!pCrt)
            return nullptr;
        if (lBaseAttack > 0) {
            pCrt->SetRawProp(CrtProp::BaseAttack, lBaseAttack);
            pCrt->RecalcProps();
        }
        GiveParts(pCrt);
        return pCrt;
    }

    static void GiveParts(ICreature* pCrt)
    {
        IAIPart* pAI = g_pAIMgr->CreateAIPart(pCrt);
        auto* pSkill = new CountingSkillPart;
        pAI->Create(pCrt, 0, 0);
        pSkill->Create(pCrt, 0, 0);
        pCrt->SetPart(CrtPartType::AI, pAI);
        pCrt->SetPart(CrtPartType::Skill, pSkill);
        pAI->OnPartsReady();
        pSkill->OnPartsReady();
    }

    static CAIPart* AI(ICreature* pCrt) { return static_cast<CAIPart*>(pCrt->GetPart(CrtPartType::AI)); }
    static int32_t SkillPauses(ICreature* pCrt)
    {
        auto* pPart = dynamic_cast<CountingSkillPart*>(pCrt->GetPart(CrtPartType::Skill));
        return pPart ? pPart->m_lForbid : -1;
    }
    static POINT Plus(POINT a, POINT b) { return POINT{a.x + b.x, a.y + b.y}; }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    CConfigMgr m_config;
    HitRecorder m_hits;
    CastRecorder m_casts;

private:
    CConfigMgr* m_pOldConfig = nullptr;
    IScriptUpdateMgr* m_pOldLoader = nullptr;
    IHitHost* m_pOldHit = nullptr;
    ISkillCastHost* m_pOldCast = nullptr;
    bool m_bKit = false;
};

}  // namespace test
