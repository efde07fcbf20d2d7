// What the hero and monster tests share: the real creature classes on the headless world with
// tables of their own, a test view standing in for the creature views, parts from test hosts,
// and recorders for what a dying monster asks the factory for (souls, boxes) and what it tells
// the monster info window.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/BasicMgr.h"
#include "engine/EventServer.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/WorldKit.h"
#include "tests/support/ConfigKit.h"
#include "tools/MemFileSystem.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/CreaturePartHost.h"
#include "world/Monster.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

namespace test {

// A creature view made by the item factory from its 4-byte creation block (the look id),
// writing down the body-part commands it gets.
class CreatureTestView : public TestView {
public:
    explicit CreatureTestView(int32_t lCID) : TestView(0, lCID) {}

    bool OnCreateItem(const void* pData, int32_t lLen) override
    {
        if (!pData || lLen != static_cast<int32_t>(sizeof(int32_t)))
            return false;
        std::memcpy(&m_lLook, pData, sizeof(m_lLook));
        int32_t lType = 0;
        if (!g_ResLoader.GetLookType(m_lLook, &lType))
            return false;
        m_Frame.lLookType = lType;
        m_lBaseLookType = lType;
        LoadLookTypeData();
        StartIdle();
        return true;
    }
    int32_t CmdSetBodyPart(intptr_t lPart, intptr_t lId) override
    {
        parts.emplace_back(static_cast<int32_t>(lPart), static_cast<int32_t>(lId));
        return TestView::CmdSetBodyPart(lPart, lId);
    }
    int32_t CmdSetBodyPartParam(intptr_t lPart, intptr_t lNum) override
    {
        params.emplace_back(static_cast<int32_t>(lPart), static_cast<int32_t>(lNum));
        return TestView::CmdSetBodyPartParam(lPart, lNum);
    }

    int32_t m_lLook = 0;
    std::vector<std::pair<int32_t, int32_t>> parts;   // (part, look)
    std::vector<std::pair<int32_t, int32_t>> params;  // (part, palette shift)
};

// What dying monsters asked the factory for; the recording kinds never become things.
struct FactoryTrace {
    std::vector<ST_SoulExpParam> souls;
    std::vector<CBoxCreateInfo> boxes;
};
inline FactoryTrace g_FactoryTrace;

template <typename T, std::vector<T> FactoryTrace::*pList>
class RecordingThing : public CViewThing {
public:
    bool Create(const void* pParams, int32_t lSize) override
    {
        if (pParams && lSize == static_cast<int32_t>(sizeof(T)))
            (g_FactoryTrace.*pList).push_back(*static_cast<const T*>(pParams));
        return false;
    }
    ThingKind GetKind() override { return ThingKind::SoulExp; }
};
using RecordingSoul = RecordingThing<ST_SoulExpParam, &FactoryTrace::souls>;
using RecordingBox = RecordingThing<CBoxCreateInfo, &FactoryTrace::boxes>;

// The windows as the things tell them; the monster info window's bars are read.
class WndRecorder : public IWndMsgHost {
public:
    struct Msg {
        int nWnd, nMsg;
        intptr_t a;
        ST_MstInfoMsg info;  // message 256 to window 81 only
    };
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t) override
    {
        Msg m{nWndId, nMsg, a, {}};
        if (nWndId == ToInt(WndId::MstInfo) && nMsg == WND_MSG_OPEN && a)
            m.info = *reinterpret_cast<const ST_MstInfoMsg*>(a);
        msgs.push_back(m);
        return 1;
    }
    void SetTipID(int32_t lTipId, int32_t lSeconds) override { tips.push_back({lTipId, lSeconds}); }
    std::vector<Msg> msgs;
    std::vector<std::pair<int32_t, int32_t>> tips;  // tip id, seconds
};

// Parts that write down their lives; Create fails when told.
struct PartTrace {
    std::vector<std::string> events;  // "<part> create", "<part> ready", "<part> release"
};
inline PartTrace g_PartTrace;

inline const char* PartName(CrtPartType eType)
{
    return eType == CrtPartType::Status ? "status" : eType == CrtPartType::Skill ? "skill" : "ai";
}

template <typename Base, CrtPartType eType>
class TracedPart : public Base {
public:
    explicit TracedPart(bool bFail) : m_bFail(bFail) {}
    void Release() override
    {
        g_PartTrace.events.push_back(std::string(PartName(eType)) + " release");
        delete this;
    }
    void OnPartsReady() override { g_PartTrace.events.push_back(std::string(PartName(eType)) + " ready"); }
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        g_PartTrace.events.push_back(std::string(PartName(eType)) + " create");
        m_pOwner = pOwner;
        return !m_bFail;
    }
    CrtPartType GetPartType() override { return eType; }
    ICreature* GetOwner() override { return m_pOwner; }

protected:
    ~TracedPart() override = default;

    bool m_bFail;
    ICreature* m_pOwner = nullptr;
};

class TestStatusPart : public TracedPart<IStatusPart, CrtPartType::Status> {
public:
    using TracedPart::TracedPart;
    bool AddStatus(int32_t lId, int32_t lTime) override
    {
        added.emplace_back(lId, lTime);
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> added;  // (status, time)
};

class TestSkillPart : public TracedPart<ISkillPartMonster, CrtPartType::Skill> {
public:
    using TracedPart::TracedPart;
    void Forbid(bool) override {}
    bool IsBusy() override { return false; }
    bool UseSkill() override { return false; }
    bool AddSkill(int32_t lKey) override
    {
        skills.push_back(lKey);
        return true;
    }
    bool RemoveSkill(int32_t lKey) override
    {
        for (auto it = skills.begin(); it != skills.end(); ++it)
            if (*it == lKey) {
                skills.erase(it);
                return true;
            }
        return false;
    }
    std::vector<int32_t> skills;
};

// Hands out test parts; either host can be left out or told to make parts that fail.
class TestPartHosts : public IStatusPartHost, public ISkillPartHost {
public:
    ICreaturePart* NewStatusPart(ICreature*) override { return new TestStatusPart(bFailStatus); }
    ICreaturePart* NewSkillPart(ICreature*) override { return new TestSkillPart(bFailSkill); }
    bool bFailStatus = false;
    bool bFailSkill = false;
};

class CreatureTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_FactoryTrace = {};
        g_PartTrace = {};
        m_pOldConfig = g_pConfigMgr;
        m_pOldLoader = g_pScriptUpdate;
        g_pConfigMgr = &m_config;
        g_pScriptUpdate = &m_loader;
        m_loader.SetSource(&m_files);
        m_OldUser = g_GlobalSetting.m_CurUser;
        g_GlobalSetting.m_CurUser = ST_UserSlot{};
        m_pOldWnd = g_pWndMsgHost;
        g_pWndMsgHost = &m_wnd;
        m_pOldStatusHost = g_pStatusPartHost;
        m_pOldSkillHost = g_pSkillPartHost;
        g_pStatusPartHost = &m_parts;
        g_pSkillPartHost = &m_parts;
        // The world kit puts every kind back as it found it.
        g_pThingMgr->SetThingClass(ThingKind::Actor, [] { return static_cast<IMapThing*>(new CActor); });
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new CMonster); });
        g_pThingMgr->SetThingClass(ThingKind::SoulExp, [] { return static_cast<IMapThing*>(new RecordingSoul); });
        g_pThingMgr->SetThingClass(ThingKind::Box, [] { return static_cast<IMapThing*>(new RecordingBox); });
        m_pOldViews[0] = g_pBasicMgr->SetCreatureViewClass(CID_MONSTER_VIEW, [] {
            return static_cast<CMapItem*>(new CreatureTestView(CID_MONSTER_VIEW));
        });
        m_pOldViews[1] = g_pBasicMgr->SetCreatureViewClass(CID_ACTOR_VIEW, [] {
            return static_cast<CMapItem*>(new CreatureTestView(CID_ACTOR_VIEW));
        });
        m_bHosts = true;
    }

    void TearDown() override
    {
        if (m_bHosts) {
            // The things go first, while their hosts and tables are still here.
            CloseScene();
            g_pBasicMgr->SetCreatureViewClass(CID_MONSTER_VIEW, m_pOldViews[0]);
            g_pBasicMgr->SetCreatureViewClass(CID_ACTOR_VIEW, m_pOldViews[1]);
            g_pStatusPartHost = m_pOldStatusHost;
            g_pSkillPartHost = m_pOldSkillHost;
            g_pWndMsgHost = m_pOldWnd;
            g_GlobalSetting.m_CurUser = m_OldUser;
        }
        WorldTest::TearDown();
        if (m_bHosts) {
            g_pConfigMgr = m_pOldConfig;
            g_pScriptUpdate = m_pOldLoader;
        }
    }

    bool Load(const char* szName, const std::string& strText)
    {
        m_files.Add(szName, std::vector<uint8_t>(strText.begin(), strText.end()));
        return m_loader.LoadScript(szName, &m_config, 0);
    }

    void SetUser(int32_t lDifficulty)
    {
        g_GlobalSetting.m_CurUser.m_wUserId = 1;
        g_GlobalSetting.m_CurUser.m_byDifficulty = static_cast<uint8_t>(lDifficulty);
    }

    static CreatureTestView* ViewOf(IMapThing* pThing)
    {
        return pThing ? static_cast<CreatureTestView*>(pThing->GetView()) : nullptr;
    }
    std::vector<IMapThing*> ThingsOfKind(ThingKind eKind) const
    {
        std::vector<IMapThing*> out;
        g_pThingSceneHost->GetThings(out);
        std::erase_if(out, [eKind](IMapThing* p) { return p->GetKind() != eKind; });
        return out;
    }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    CConfigMgr m_config;
    WndRecorder m_wnd;
    TestPartHosts m_parts;

private:
    bool m_bHosts = false;
    CConfigMgr* m_pOldConfig = nullptr;
    IScriptUpdateMgr* m_pOldLoader = nullptr;
    ST_UserSlot m_OldUser;
    IWndMsgHost* m_pOldWnd = nullptr;
    IStatusPartHost* m_pOldStatusHost = nullptr;
    ISkillPartHost* m_pOldSkillHost = nullptr;
    CBasicMgr::ItemAllocFn m_pOldViews[2] = {};
};

}  // namespace test
