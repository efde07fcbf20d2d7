// The sample scene and wave tables for the scene manager: read into a script module of the
// test's own, which stands in the global's place while it lives, so that a test may put its
// own records in it (PutScene) and load them without touching the game's table.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "display/ViewSkillHost.h"
#include "engine/KxEngine.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrScript.h"
#include "world/ConfigMgr.h"
#include "world/CreaturePartHost.h"
#include "world/HitHost.h"
#include "world/SkillCastHost.h"

namespace test {

class SampleScenes {
public:
    // The rows are checked against the monsters and skills they name: a configuration and a
    // skill manager of its own are read for that and go again, every global as it was.
    // Call under ASSERT_NO_FATAL_FAILURE once the sample packs are open.
    void Install(IKxEngine* pEngine)
    {
        struct Kept {
            IScriptUpdateMgr* pLoader = g_pScriptUpdate;
            CConfigMgr* pConfig = g_pConfigMgr;
            CSkillMgr* pSkills = g_pSkillMgr;
            IViewSkillHost* pViewSkill = g_pViewSkillHost;
            ISkillPartHost* pSkillPart = g_pSkillPartHost;
            IHitHost* pHit = g_pHitHost;
            ISkillCastHost* pSkillCast = g_pSkillCastHost;
            ~Kept()
            {
                g_pScriptUpdate = pLoader;
                g_pConfigMgr = pConfig;
                g_pSkillMgr = pSkills;
                g_pViewSkillHost = pViewSkill;
                g_pSkillPartHost = pSkillPart;
                g_pHitHost = pHit;
                g_pSkillCastHost = pSkillCast;
            }
        } kept;
        g_pScriptUpdate = pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        auto pConfig = std::make_unique<CConfigMgr>();
        g_pConfigMgr = pConfig.get();
        ASSERT_TRUE(pConfig->Init());
        auto pSkills = std::make_unique<CSkillMgr>();
        g_pSkillMgr = pSkills.get();
        ASSERT_TRUE(pSkills->Init());
        m_pScript = std::make_unique<CSceneMgrScript>();
        ASSERT_TRUE(m_pScript->Init());
        m_pOld = g_pSceneMgrScript;
        g_pSceneMgrScript = m_pScript.get();
    }
    // A scene still current is closed first: it points into this table.
    void Uninstall()
    {
        if (m_pScript && g_pSceneMgr->IsSceneLoaded())
            g_pSceneMgr->CloseScene();
        if (m_pScript && g_pSceneMgrScript == m_pScript.get())
            g_pSceneMgrScript = m_pOld;
        m_pScript.reset();
    }
    ~SampleScenes() { Uninstall(); }

    CSceneMgrScript* Get() const { return m_pScript.get(); }

private:
    std::unique_ptr<CSceneMgrScript> m_pScript;
    CSceneMgrScript* m_pOld = nullptr;
};

}  // namespace test
