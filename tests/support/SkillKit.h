// What the skill tests stand on: the headless world with a skill host over a battle rectangle
// of their own, a recording status part and AI part, and a skill object that writes down how
// it was started and the hit it would queue.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "combat/CreaturePartOps.h"
#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjStart.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "engine/EventServer.h"
#include "engine/Sound.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/WorldKit.h"
#include "world/FunThing.h"

namespace skill_test {

struct StatusCall {
    int32_t lUID;
    int32_t lStatus;
    int32_t lTime;
};

// What the fakes write down, for tests to read.
struct Trace {
    std::vector<StatusCall> statuses;
    std::vector<int32_t> canUse, used;  // AI-skill types asked for
    int nObjStarts = 0;
    int nObjDeleted = 0;
    bool bMapStart = false;
    SActAttackData attack{};
    SMapCastData cast{};
    CSkillHitRecord hit;  // the hit the object would queue
    std::vector<int32_t> sounds;
};
inline Trace g_Trace;

class RecStatusPart : public IStatusPart {
public:
    explicit RecStatusPart(ICreature* pOwner) : m_lUID(pOwner->GetUID()) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return nullptr; }
    CrtPartType GetPartType() override { return CrtPartType::Status; }
    void Release() override { delete this; }
    void Forbid(bool) override {}
    bool AddStatus(int32_t lStatus, int32_t lTime) override
    {
        g_Trace.statuses.push_back({m_lUID, lStatus, lTime});
        return true;
    }

private:
    int32_t m_lUID;
};

class RecAIPart : public IAIPart {
public:
    explicit RecAIPart(bool bAnswer) : m_bAnswer(bAnswer) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return nullptr; }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    void Release() override { delete this; }
    void Forbid(bool) override {}
    void Jump(int32_t, int32_t, bool) override {}
    bool CanUseAISkill(int32_t lType) override
    {
        g_Trace.canUse.push_back(lType);
        return m_bAnswer;
    }
    bool UseAISkill(int32_t lType) override
    {
        g_Trace.used.push_back(lType);
        return m_bAnswer;
    }

private:
    bool m_bAnswer;
};

// How the test object behaves in Start.
enum class ObjStart { Ok, Fail, DeleteSelf, HitAndGo };
inline ObjStart g_ObjStart = ObjStart::Ok;
// HitAndGo queues the hit on the attack's target here, then deletes the object.
inline CSkillMgr* g_pHitMgr = nullptr;

class TestSkillObj : public ISkillObj {
public:
    bool Create(const void* pParams, int32_t lSize) override
    {
        return pParams && lSize == static_cast<int32_t>(sizeof(ST_SkillObjInfo)) && Register();
    }
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override
    {
        g_Trace.bMapStart = true;
        g_Trace.cast = *pCast;
        return Started(pHit);
    }
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override
    {
        g_Trace.bMapStart = false;
        g_Trace.attack = *pAttack;
        if (g_ObjStart == ObjStart::HitAndGo && g_pHitMgr)
            g_pHitMgr->QueueHit(Fun_GetCreature(pAttack->lTargetUID), pHit);
        return Started(pHit);
    }

protected:
    ~TestSkillObj() override { ++g_Trace.nObjDeleted; }

private:
    bool Started(const CSkillHitRecord* pHit)
    {
        ++g_Trace.nObjStarts;
        g_Trace.hit = *pHit;
        switch (g_ObjStart) {
        case ObjStart::Fail:
            return false;
        case ObjStart::DeleteSelf:
        case ObjStart::HitAndGo:
            IMapThing::Destroy(this);
            return true;
        default:
            return true;
        }
    }
};

class RecSound : public test::PlayedSounds {
public:
    int Play(int nId, int, int, int) override
    {
        g_Trace.sounds.push_back(nId);
        return -1;
    }
};

// Battle rectangle and icons as the test sets them.
class TestSkillHost : public ISkillHost {
public:
    bool IsInBattleRect(int32_t x, int32_t y) override
    {
        return x >= m_rc.left && x <= m_rc.right && y >= m_rc.top && y <= m_rc.bottom;
    }
    IBitmap* LoadImage(const char* szName) override
    {
        m_vecLoads.emplace_back(szName);
        return m_pImage;
    }
    RECT m_rc{87, 91, 105, 99};
    IBitmap* m_pImage = nullptr;
    std::vector<std::string> m_vecLoads;
};

// Answers queries with m_nAnswer.
class Refuser : public IEventResponse {
public:
    ~Refuser() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent*) override { return m_nAnswer; }
    int m_nAnswer = 0;
};

constexpr int32_t OBJ_ID = 5001;    // a record of the test object's Type
constexpr int32_t OBJ_TYPE = 50;
constexpr int32_t OBJ_ID_TYPE3 = 5003;  // a record of Type 3, which has no class

class SkillTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        test::WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_Trace = {};
        g_ObjStart = ObjStart::Ok;
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        m_pOldHost = g_pSkillHost;
        g_pSkillHost = &m_host;
        m_OldObjClass = CSkillMgr::SetSkillObjClass(OBJ_TYPE, [] { return static_cast<ISkillObj*>(new TestSkillObj); });
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = OBJ_TYPE;
        g_pSkillMgr->SetSkillObjInfo(OBJ_ID, info);
        info.lParam[SKILL_OBJ_PARAM_TYPE] = 3;
        g_pSkillMgr->SetSkillObjInfo(OBJ_ID_TYPE3, info);
    }
    void TearDown() override
    {
        if (m_bReady) {
            CSkillMgr::SetSkillObjClass(OBJ_TYPE, m_OldObjClass);
            g_pSkillMgr->ClearSkillObjInfo();
            g_pSkillHost = m_pOldHost;
            Fun_ClearPlayedSound();
            g_pSound = m_pOldSound;
        }
        test::WorldTest::TearDown();
    }

    test::TestCreature* Crt(ThingKind eKind, POINT ptTile)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        test::TestCreature* p = NewCreature(eKind, rec);
        EXPECT_NE(p, nullptr);
        return p;
    }
    static void SetHP(test::TestCreature* p, int32_t lHP) { p->SetRawProp(CrtProp::HP, lHP); }
    // A manager of its own, started on the sample skill files.
    bool StartMgr(CSkillMgr& mgr)
    {
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        return g_pScriptUpdate && mgr.Init();
    }

    // An active level hitting enemies one column towards higher x, spawning the test object.
    static void MeleeDefaults(CSkill& s)
    {
        s.SetKey(9, 1);
        s.SetParam(SkillParam::ProgramType, SKILL_PROGRAM_ACTIVE);
        s.SetParam(SkillParam::AttackDir, 1);
        s.SetParam(SkillParam::TargerSort, 1);
        s.SetParam(SkillParam::GunShotMax, 1);
        s.SetParam(SkillParam::ObjCampUse, 0);
        s.SetParam(SkillParam::ObjCampAttack, 0);
        s.SetParam(SkillParam::AttFlyUse, 2);
        s.SetParam(SkillParam::Dam, 10);
        s.SetParam(SkillParam::DamCoeffient, 1000);
        s.SetParam(SkillParam::CureCoeffient, 1000);
        s.SetParam(SkillParam::SkillObjID, OBJ_ID);
        s.SetParam(SkillParam::AttackSound, 2001);
    }

    RecSound m_sound;
    ISound* m_pOldSound = nullptr;
    TestSkillHost m_host;
    ISkillHost* m_pOldHost = nullptr;
    CSkillMgr::SkillObjAllocFn m_OldObjClass = nullptr;
};

// Tests of one skill-object class: a skill manager of their own on the sample files, and a
// melee skill their objects start from, adjusted by `AdjustSkill` before it is initialised.
class OwnSkillMgrTest : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldMgr = g_pSkillMgr;
        m_pMgr = std::make_unique<CSkillMgr>();
        ASSERT_TRUE(StartMgr(*m_pMgr));
        g_pSkillMgr = m_pMgr.get();
        MeleeDefaults(m_skill);
        AdjustSkill(m_skill);
        ASSERT_TRUE(m_skill.Init());
    }
    void TearDown() override
    {
        if (m_bReady) {
            g_pSkillMgr = m_pOldMgr;
            m_pMgr.reset();  // its queue leaves the world axis while the axis is still there
        }
        SkillTest::TearDown();
    }
    virtual void AdjustSkill(CSkillActive&) {}

    // A record of that id making objects of that type.
    void SetObjType(int32_t lId, int32_t lType)
    {
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = lType;
        m_pMgr->SetSkillObjInfo(lId, info);
    }
    // An object of the record started as the caster's attack on the target; its UID, 0 when the
    // factory or Start failed.
    int32_t StartObj(int32_t lId, ICreature* pCaster, ICreature* pTarget, const CSkillHitRecord& hit)
    {
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        if (!pObj)
            return 0;
        const int32_t lUID = pObj->GetUID();
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = pCaster->GetUID();
        rec.lTargetUID = pTarget->GetUID();
        rec.ptCasterTile = TileOf(pCaster);
        rec.ptTargetTile = TileOf(pTarget);
        rec.lCasterCamp = 2;
        if (!pObj->Start(&rec, &hit)) {
            IMapThing::Destroy(pObj);
            return 0;
        }
        return lUID;
    }

    CSkillMgr* m_pOldMgr = nullptr;
    std::unique_ptr<CSkillMgr> m_pMgr;
    CSkillActive m_skill;
};

}  // namespace skill_test
