// The game's windows with the goods, heroes and skills behind them: the sample tables read by a
// configuration manager of the test's own in the language the test picks, a blank profile in a
// user folder of its own (the heroes' equipment and the bag), the equipment places known, and a
// skill manager holding only the levels the test writes. Goods are made from the sample ids;
// what the containers hold goes at the end, while the tables are still there.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/ScriptTable.h"
#include "scene/UserMgr.h"
#include "tests/support/TempDir.h"
#include "tests/support/WndKit.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"
#include "world/ThingMgr.h"

namespace test {

class WndGoodsTest : public WndTest {
protected:
    static constexpr int32_t BAG = 4;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WndTest::SetUp());
        m_lOldHero = g_GlobalSetting.m_lHeroIndex;
        m_pOldScriptUpdate = g_pScriptUpdate;
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        m_pOldConfig = g_pConfigMgr;
        ASSERT_NO_FATAL_FAILURE(ReadTables(0));
        // The places each goods type is worn in.
        ASSERT_TRUE(g_pThingMgr->Init());
        m_strOldUserFolder = g_GlobalSetting.m_szUserFolder;
        std::filesystem::create_directories(m_dir.Path() / "UserData");
        std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s",
                      (m_dir.Path() / "UserData").string().c_str());
        ASSERT_TRUE(g_pUserMgr->Init());
        m_pOldSkillMgr = g_pSkillMgr;
        m_pSkillMgr = std::make_unique<CSkillMgr>();
        g_pSkillMgr = m_pSkillMgr.get();
        m_bGoods = true;
    }
    void TearDown() override
    {
        if (m_bGoods) {
            g_pWndMgr->ClearCursorItem();
            for (int32_t i = 0; i <= BAG; ++i)
                if (CContainer* p = g_pUserMgr->GetContainer(i))
                    p->Clear();
            // The goods' icons the windows cached are this engine's pictures, in the loader's
            // cache too.
            g_pBasicMgr->ReleaseShared();
            g_ResLoader.ReleaseAllData();
            g_pSkillMgr = m_pOldSkillMgr;
            m_pSkillMgr.reset();
            std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s",
                          m_strOldUserFolder.c_str());
            m_bGoods = false;
        }
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
        m_pConfig.reset();
        if (m_pOldScriptUpdate)
            g_pScriptUpdate = m_pOldScriptUpdate;
        g_GlobalSetting.m_lHeroIndex = m_lOldHero;
        WndTest::TearDown();
    }

    // The sample tables again in a language; goods made before keep the names they had.
    void ReadTables(int32_t lLanguage)
    {
        g_GlobalSetting.m_lLanguage = lLanguage;
        auto pConfig = std::make_unique<CConfigMgr>();
        ASSERT_TRUE(pConfig->Init()) << ::testing::PrintToString(m_log.errors);
        g_pConfigMgr = pConfig.get();
        // The old tables stay until now: goods made from them may still read them.
        m_pOldTables.push_back(std::move(m_pConfig));
        m_pConfig = std::move(pConfig);
    }

    // Goods of a sample id with its three bonuses, in no container; null when the id is none.
    static CGoods* MakeGoods(int32_t lId, uint16_t wDamage = 0, uint16_t wDefense = 0, uint16_t wHP = 0)
    {
        CGoodsData data;
        data.wGoodsId = static_cast<uint16_t>(lId);
        data.wAttr[0] = wDamage;
        data.wAttr[1] = wDefense;
        data.wAttr[2] = wHP;
        auto* pGoods = new CGoods;
        if (pGoods->Create(&data, sizeof(data)))
            return pGoods;
        IMapThing::Destroy(pGoods);
        return nullptr;
    }
    // Goods put in a container at a location; the container owns them.
    static CGoods* Put(int32_t lContainer, int32_t lLocation, CGoods* pGoods)
    {
        CContainer* pContainer = g_pUserMgr->GetContainer(lContainer);
        EXPECT_NE(pContainer, nullptr);
        EXPECT_NE(pGoods, nullptr);
        if (!pContainer || !pGoods || !pContainer->AddGoods(pGoods, lLocation)) {
            ADD_FAILURE() << "goods not put at " << lContainer << "/" << lLocation;
            if (pGoods)
                IMapThing::Destroy(pGoods);
            return nullptr;
        }
        return pGoods;
    }

    // The next level of a skill, with its texts and its magic element cost.
    CSkill* AddSkillLevel(int32_t lId, const char* szName, const char* szDesc, const char* szSubDesc, int32_t lCost)
    {
        if (!m_pSkillMgr->HasSkillLv(lId)) {
            EXPECT_TRUE(m_pSkillMgr->RegisterSkillLv(lId));
        }
        auto* pSkill = new CSkill;
        pSkill->SetKey(lId, m_pSkillMgr->GetSkillLvNum(lId) + 1);
        pSkill->SetName(szName);
        pSkill->SetDesc(szDesc);
        pSkill->SetSubDesc(szSubDesc);
        pSkill->SetParam(SkillParam::ConsumeMp, lCost);
        m_pSkillMgr->AddSkillLv(lId, pSkill);
        return pSkill;
    }

    std::unique_ptr<CSkillMgr> m_pSkillMgr;

private:
    TempDir m_dir;
    std::unique_ptr<CConfigMgr> m_pConfig;
    std::vector<std::unique_ptr<CConfigMgr>> m_pOldTables;
    CConfigMgr* m_pOldConfig = nullptr;
    IScriptUpdateMgr* m_pOldScriptUpdate = nullptr;
    CSkillMgr* m_pOldSkillMgr = nullptr;
    std::string m_strOldUserFolder;
    int32_t m_lOldHero = 0;
    bool m_bGoods = false;
};

}  // namespace test
