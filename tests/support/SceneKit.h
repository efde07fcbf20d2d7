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

// What the scene table's reader checks its rows against (the monsters and skills they name): a
// configuration and a skill manager of its own, read for as long as it lives; every global as it
// was after. Start under ASSERT_NO_FATAL_FAILURE with g_pScriptUpdate set.
class SceneTableChecks {
public:
    SceneTableChecks() = default;
    SceneTableChecks(const SceneTableChecks&) = delete;
    SceneTableChecks& operator=(const SceneTableChecks&) = delete;
    ~SceneTableChecks()
    {
        m_pSkills.reset();
        m_pConfig.reset();
        g_pConfigMgr = m_pOldConfig;
        g_pSkillMgr = m_pOldSkills;
        g_pViewSkillHost = m_pViewSkill;
        g_pSkillPartHost = m_pSkillPart;
        g_pHitHost = m_pHit;
        g_pSkillCastHost = m_pSkillCast;
    }
    void Start()
    {
        m_pConfig = std::make_unique<CConfigMgr>();
        g_pConfigMgr = m_pConfig.get();
        ASSERT_TRUE(m_pConfig->Init());
        m_pSkills = std::make_unique<CSkillMgr>();
        g_pSkillMgr = m_pSkills.get();
        ASSERT_TRUE(m_pSkills->Init());
    }
    // Once started.
    const CConfigMgr& Config() const { return *m_pConfig; }
    const CSkillMgr& Skills() const { return *m_pSkills; }

private:
    CConfigMgr* m_pOldConfig = g_pConfigMgr;
    CSkillMgr* m_pOldSkills = g_pSkillMgr;
    IViewSkillHost* m_pViewSkill = g_pViewSkillHost;
    ISkillPartHost* m_pSkillPart = g_pSkillPartHost;
    IHitHost* m_pHit = g_pHitHost;
    ISkillCastHost* m_pSkillCast = g_pSkillCastHost;
    std::unique_ptr<CConfigMgr> m_pConfig;
    std::unique_ptr<CSkillMgr> m_pSkills;
};

class SampleScenes {
public:
    // The rows are checked against the monsters and skills they name, read for that and gone
    // again. Call under ASSERT_NO_FATAL_FAILURE once the sample packs are open.
    void Install(IKxEngine* pEngine)
    {
        struct KeptLoader {
            IScriptUpdateMgr* pLoader = g_pScriptUpdate;
            ~KeptLoader() { g_pScriptUpdate = pLoader; }
        } kept;
        g_pScriptUpdate = pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        SceneTableChecks checks;
        ASSERT_NO_FATAL_FAILURE(checks.Start());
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
