// What the configuration tests share: a fresh manager reading tables through the engine's own
// script loader, from files held in memory, with the log captured; the sample tables as the build
// packed them (GBK); and a way to write a table as lines of tab-separated cells.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/CaptureLog.h"
#include "tools/MemFileSystem.h"
#include "world/ConfigMgr.h"

namespace test {

// The ten tables in load order.
constexpr const char* CONFIG_TABLES[] = {
    "MonsterLv.cse", "Monster.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse",
    "Actor.cse",     "ActorLv.cse", "TrapInfo.cse",  "TipInfo.cse", "TechInfo.cse",
};

// Lines joined with line feeds; cells within a line are separated by "\t".
std::string Lines(std::initializer_list<const char*> lines);

// The sample tables out of the run folder's Script.pak, by name; read once.
const std::map<std::string, std::string>& PackedConfigTables();

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every sample table, as packed.
    void UseSampleTables();
    void SetTable(const char* szName, const std::string& strText);
    void RemoveTable(const char* szName) { m_files.Remove(szName); }
    // The table loaded alone, through the loader, under its name.
    bool Load(const char* szName, const std::string& strText);
    // The language texts are read in; the tables are read again by the caller.
    void SetLanguage(int32_t lLanguage) { g_GlobalSetting.m_lLanguage = lLanguage; }

    // Index of the first error line holding the text; -1 when none does.
    int ErrorAt(const std::string& strPart) const;

    CaptureLog m_log;
    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    std::unique_ptr<CConfigMgr> m_pMgr;

private:
    ILog* m_pOldLog = nullptr;
    IScriptUpdateMgr* m_pOldLoader = nullptr;
    int32_t m_lOldLanguage = 0;
};

}  // namespace test
