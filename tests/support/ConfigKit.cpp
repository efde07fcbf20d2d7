/*
 * Swaps the global log, script loader and language for the fixture's own, so a CConfigMgr reads
 * its tables from memory, then puts the old ones back. Table text enters m_files through SetTable,
 * from the packed samples or a test's own string, and Load has the loader read it into the
 * manager.
 */
#include "tests/support/ConfigKit.h"

#include <filesystem>
#include <vector>

#include "platform/kxengine/PackFileSystem.h"
#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"

namespace test {

std::string Lines(std::initializer_list<const char*> lines)
{
    std::string str;
    for (const char* szLine : lines) {
        str += szLine;
        str += '\n';
    }
    return str;
}

const std::map<std::string, std::string>& PackedConfigTables()
{
    static const std::map<std::string, std::string> s_tables = [] {
        std::map<std::string, std::string> tables;
        const std::string strPack = (std::filesystem::path(RunFolder()) / "Data" / "Script.pak").string();
        std::unique_ptr<kx::CPackFileSystem> pPack(kx::CPackFileSystem::Open(strPack.c_str(), nullptr));
        for (const char* szName : CONFIG_TABLES) {
            // If the pack does not open, each name still gets an entry with empty text, which
            // UseSampleTables reports as a failure naming the table.
            const std::vector<uint8_t> bytes = pPack ? ReadWhole(pPack.get(), szName) : std::vector<uint8_t>();
            tables[szName] = std::string(bytes.begin(), bytes.end());
        }
        return tables;
    }();
    return s_tables;
}

void ConfigTest::SetUp()
{
    m_pOldLog = g_pLog;
    m_pOldLoader = g_pScriptUpdate;
    m_lOldLanguage = g_GlobalSetting.m_lLanguage;
    g_pLog = &m_log;
    g_pScriptUpdate = &m_loader;
    g_GlobalSetting.m_lLanguage = 0;
    m_loader.SetSource(&m_files);
    m_pMgr = std::make_unique<CConfigMgr>();
}

void ConfigTest::TearDown()
{
    // The globals must let go of m_log and m_loader here, since both die with the fixture.
    g_pLog = m_pOldLog;
    g_pScriptUpdate = m_pOldLoader;
    g_GlobalSetting.m_lLanguage = m_lOldLanguage;
}

void ConfigTest::UseSampleTables()
{
    // The map yields names in sorted order, not load order; the texts are only stored here.
    for (const auto& [strName, strText] : PackedConfigTables()) {
        ASSERT_FALSE(strText.empty()) << strName << " is not in the run folder's Script.pak";
        SetTable(strName.c_str(), strText);
    }
}

void ConfigTest::SetTable(const char* szName, const std::string& strText)
{
    m_files.Add(szName, std::vector<uint8_t>(strText.begin(), strText.end()));
}

bool ConfigTest::Load(const char* szName, const std::string& strText)
{
    SetTable(szName, strText);
    return m_loader.LoadScript(szName, m_pMgr.get(), 0);
}

int ConfigTest::ErrorAt(const std::string& strPart) const
{
    // Comparing the indexes of two texts tells which error was logged first.
    for (size_t i = 0; i < m_log.errors.size(); ++i) {
        if (m_log.errors[i].find(strPart) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace test
