// The skill scripts as the build packed them, handed over by the engine's script loader the way
// the skill manager receives them: the rules the readers hold the five files to, and that every
// skill, skill object, trap, magic, sound, monster and icon that the files and the tables name is
// in the packs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/ScriptTable.h"
#include "platform/kxengine/ImageLoad.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FileRead.h"
#include "tests/support/SamplePacks.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

namespace {

// These bounds are inclusive: the checks use "greater than", so exactly 200, 33 or 32 passes. An
// AttTileLst of 200 values makes 100 pairs, because an odd count is a fault of its own.
constexpr int kMaxTileValues = 200;
constexpr int kMaxFrameValues = 33;
constexpr int kMaxShotRange = 32;
// Both lengths count bytes, not characters. A Chinese character takes two bytes in GBK, so a
// 31-byte name holds at most 15 of them.
constexpr size_t kMaxName = 31, kMaxDesc = 499;

// One level as the reader leaves it. ReadSkills puts an entry in both maps for each key it knows,
// even when the file omits the key, so the tests can use at() without looking first.
struct SLevel {
    int32_t lKey = 0;
    std::map<std::string, int> ints;
    std::map<std::string, std::vector<int>> lists;
    int nFrameValues = 0;
};

struct SSkill {
    // Levels sit in file order, with level 1 at index 0. lBeginVirtualLv is the row of the cost
    // table where level 1 starts: a skill that begins at 4 with three levels uses rows 4, 5 and 6.
    int32_t lId = 0, lProgramType = 0, lBeginVirtualLv = 1;
    std::vector<SLevel> levels;
};

struct SObj {
    std::map<std::string, int> ints;
};

struct SEnhance {
    std::vector<int> changeSkill;
    int nKinds = 0;  // kinds the record covers
};

// Integer keys of a level that name other things, with their defaults.
const char* const LEVEL_INTS[] = {"SkillObjID", "AttackSound", "BeHitSound", "ViewBlade", "GunShotMax"};
// These keys hold lists. A new key must be added here before a test may ask for it, since at()
// throws on a key the reader never stored.
const char* const LEVEL_LISTS[] = {"SelfStatusID",    "StatusIDBad",        "StatusIDHelp", "EffectList",
                                   "SkillAddEffList", "SkillObjAddEffList", "SummonMst"};
// Each name here must also stand in OBJ_INTS. ReadObjects fills the map from that list alone, and
// the magic check looks these names up with at().
const char* const OBJ_MAGICS[] = {"MagicIDRun",      "MagicIDExplode",   "MagicIDBeHit",
                                  "MagicIDBeHelp",   "Fly_TailMagicID", "Fly_LeaveMagicID"};
const char* const OBJ_INTS[] = {"Type", "TrapID", "Fly_TimeTile", "MagicIDRun", "MagicIDExplode", "MagicIDBeHit",
                                "MagicIDBeHelp", "Fly_TailMagicID", "Fly_LeaveMagicID"};
// The Type values an object may carry. Type 3 is not among them, while 0, which the reader stores
// when the key is absent, is.
const std::set<int> OBJ_TYPES = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 50, 51, 52, 53, 54, 99, 100, 101, 102};

std::string Text(IResNode* pNode, const char* szKey)
{
    // A std::string must not be built from a null pointer, so a missing key becomes an empty text.
    // The checks therefore treat a key that is absent and one that is blank alike.
    const char* sz = pNode->GetString(szKey);
    return sz ? sz : "";
}

// Reads each file as its reader will, keeping what the checks need and noting every rule broken.
class SkillScripts final : public IScriptLoadCallback {
public:
    // Picks the reader by looking for the file name anywhere in szFileName, so a leading path does
    // no harm. Every branch returns true, even after a fault: the load succeeds, the faults gather
    // in the list, and EveryFileKeepsTheReadersRules is the test that reports them.
    bool OnLoadScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override
    {
        const std::string strName = szFileName ? szFileName : "";
        // The level table comes through pTable, so it is handled before the document check. The
        // other four files are read from the document's root and are faulted if there is none.
        if (strName.find("SkillLv.cse") != std::string::npos)
            return ReadLevels(pTable);
        if (!pDocument || !pDocument->GetRoot())
            return Fault(strName + ": no document");
        if (strName.find("SkillObjAddEff.res") != std::string::npos)
            return ReadEnhance(pDocument->GetRoot(), SKILL_OBJ_CG_KINDS, ST_strSkillObjCGParamName, objEnhance);
        if (strName.find("SkillAddEff.res") != std::string::npos)
            return ReadEnhance(pDocument->GetRoot(), SKILL_CG_KINDS, ST_strSkillCGParamName, skillEnhance);
        if (strName.find("SkillObj.res") != std::string::npos)
            return ReadObjects(pDocument->GetRoot());
        if (strName.find("Skill.res") != std::string::npos)
            return ReadSkills(pDocument->GetRoot());
        return Fault(strName + ": no reader");
    }
    bool OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName) override
    {
        // A reload takes the same path without emptying what was gathered. Loading a file twice
        // into one object would append the cost rows again and note the ids as given twice, so one
        // object serves one load of each file.
        return OnLoadScript(pTable, pDocument, szFileName);
    }

    std::vector<std::pair<int, int>> lvRows;  // (virtual level, souls) in file order
    std::map<int32_t, SSkill> skills;
    std::map<int32_t, SObj> objects;
    std::map<int32_t, SEnhance> skillEnhance, objEnhance;  // by key main x 1000 + level
    std::vector<std::string> faults;

private:
    bool Fault(const std::string& str)
    {
        faults.push_back(str);
        return true;  // go on: every fault is listed
    }

    // Takes each row as data from row 0 on, with the virtual level in column 0 and the cost in
    // column 1. Nothing is judged here; TrainingCostsRiseOverThirtyVirtualLevels checks the count,
    // the order and the rise.
    bool ReadLevels(IScriptTable* pTable)
    {
        CScriptValue table;
        table.Attach(pTable);
        for (int r = 0; r < table.GetCount(); ++r) {
            CScriptValue row = table.GetAt(r);
            lvRows.emplace_back(row.GetAt(0).ToInt(), row.GetAt(1).ToInt());
        }
        return true;
    }

    // The texts of one language, as the reader cuts them.
    void CheckTexts(int32_t lId, const std::string& strName, const std::string& strDesc, bool bEnglish)
    {
        const std::string strWhere = "skill " + std::to_string(lId) + (bEnglish ? " English" : " Chinese");
        if (strName.empty())
            Fault(strWhere + ": no name");
        if (strName.size() > kMaxName)
            Fault(strWhere + ": name longer than 31 bytes");
        if (strDesc.empty() || strDesc.size() > kMaxDesc)
            Fault(strWhere + ": description empty or longer than 499 bytes");
        // A GBK lead byte is 0x81 or higher, and plain char may be signed, so without the cast
        // such a byte could compare as negative. Only the first byte is looked at. On an empty
        // name, strName[0] is the terminating zero, which counts as not GBK.
        const bool bGbk = static_cast<unsigned char>(strName[0]) >= 0x81;
        // The two flags must differ. A Chinese name starting with an ASCII letter gives false and
        // false, an English name starting with a GBK byte gives true and true, and both are
        // faults.
        if (bGbk == bEnglish)
            Fault(strWhere + ": the name is in the other language");
    }

    // Walks skills, then their levels, and stores a skill even when it broke a rule, so the other
    // tests still find it. If an id is given twice, the later record replaces the earlier one.
    bool ReadSkills(IResNode* pRoot)
    {
        for (int i = 0; i < pRoot->GetChildCount(); ++i) {
            IResNode* pSkill = pRoot->GetChild(i);
            SSkill s;
            s.lId = pSkill->GetID();
            const std::string strWhere = "skill " + std::to_string(s.lId);
            // A level key is the skill id times 1000 plus the level, so skill 5 level 1 is 5001.
            // Keeping ids within 1..999 keeps keys to at most six digits and leaves 0 free to mean
            // no skill.
            if (s.lId < 1 || s.lId > 999)
                Fault(strWhere + ": id outside 1..999");
            if (skills.count(s.lId))
                Fault(strWhere + ": given twice");
            // The Chinese name is the node's own name, while the Chinese description and both
            // English texts are keys below it.
            CheckTexts(s.lId, pSkill->GetName(), Text(pSkill, "Desc"), false);
            CheckTexts(s.lId, Text(pSkill, "EN_Name"), Text(pSkill, "EN_Desc"), true);
            s.lProgramType = pSkill->GetValue("ProgramType", 0);
            if (s.lProgramType < 0 || s.lProgramType > 3)
                Fault(strWhere + ": ProgramType outside 0..3");
            s.lBeginVirtualLv = pSkill->GetValue("BeginVirtualLv", 1);
            if (pSkill->GetChildCount() == 0)
                Fault(strWhere + ": no levels");
            // j counts from 1 so that it can be compared with the level number, while the child
            // index is one less.
            for (int j = 1; j <= pSkill->GetChildCount(); ++j) {
                IResNode* pLv = pSkill->GetChild(j - 1);
                SLevel lv;
                lv.lKey = pLv->GetID();
                const std::string strLv = "skill level " + std::to_string(lv.lKey);
                // The second child of skill 12 must be 12002: the remainder by 1000 gives 2 and
                // the quotient gives 12. Level() finds a level by its position, so a gap or a swap
                // here would make it return the wrong one.
                if (lv.lKey % 1000 != j || lv.lKey / 1000 != s.lId)
                    Fault(strLv + ": not level " + std::to_string(j) + " of skill " + std::to_string(s.lId));
                if (Text(pLv, "SubDesc").empty() || Text(pLv, "EN_SubDesc").empty())
                    Fault(strLv + ": a level description is missing");
                if (Text(pLv, "SubDesc").size() > kMaxDesc || Text(pLv, "EN_SubDesc").size() > kMaxDesc)
                    Fault(strLv + ": a level description is longer than 499 bytes");
                // A level without the key spawns the object numbered after the skill's first
                // level: skill 7 falls back to 7001 on all its levels. A level that spawns nothing
                // has to say so with an explicit 0.
                lv.ints["SkillObjID"] = pLv->GetValue("SkillObjID", s.lId * 1000 + 1);
                // SkillObjID is skipped because its default is not 0; reading it again here would
                // overwrite the fallback just stored.
                for (const char* szKey : LEVEL_INTS)
                    if (std::strcmp(szKey, "SkillObjID") != 0)
                        lv.ints[szKey] = pLv->GetValue(szKey, 0);
                // The subscript creates the list before it is filled, so a key missing from the
                // file still leaves an empty list behind.
                for (const char* szKey : LEVEL_LISTS)
                    pLv->GetIntList(szKey, lv.lists[szKey], 0);
                // Called without a buffer, for the number of values alone. ReadObjects counts
                // AttTileLst the same way.
                lv.nFrameValues = pLv->GetIntArray("ViewActFrame", nullptr, 0);
                if (lv.nFrameValues > kMaxFrameValues)
                    Fault(strLv + ": more than 33 ViewActFrame values");
                if (lv.ints["GunShotMax"] > kMaxShotRange)
                    Fault(strLv + ": GunShotMax above 32");
                s.levels.push_back(std::move(lv));
            }
            // CheckTexts looks at the first byte of a name only, so a GBK comma further in would
            // get past it. This searches the whole of both English texts for its two bytes.
            for (const std::string& str : {Text(pSkill, "EN_Desc"), Text(pSkill, "EN_Name")})
                if (str.find("\xa3\xac") != std::string::npos)
                    Fault(strWhere + ": a full-width comma in the English text");
            // std::move is only a cast, so lId can still be read for the key; the contents leave s
            // when the assignment itself runs.
            skills[s.lId] = std::move(s);
        }
        return true;
    }

    // Records lie one step deeper than skills do, inside group nodes. The groups' own ids are not
    // used, and an object id must be unique across all groups because they share one map.
    bool ReadObjects(IResNode* pRoot)
    {
        for (int g = 0; g < pRoot->GetChildCount(); ++g) {
            IResNode* pGroup = pRoot->GetChild(g);
            for (int i = 0; i < pGroup->GetChildCount(); ++i) {
                IResNode* pRec = pGroup->GetChild(i);
                const int32_t lId = pRec->GetID();
                const std::string strWhere = "skill object " + std::to_string(lId);
                if (objects.count(lId))
                    Fault(strWhere + ": given twice");
                SObj o;
                for (const char* szKey : OBJ_INTS)
                    o.ints[szKey] = pRec->GetValue(szKey, 0);
                const int nTiles = pRec->GetIntArray("AttTileLst", nullptr, 0);
                if (nTiles % 2 != 0)
                    Fault(strWhere + ": an odd AttTileLst");
                if (nTiles > kMaxTileValues)
                    Fault(strWhere + ": more than 200 AttTileLst values");
                objects[lId] = std::move(o);
            }
        }
        return true;
    }

    // Serves both enhancement files; only the kind count, the key names and the target map differ.
    // names must hold at least nKinds entries, as the loop indexes it up to that count.
    bool ReadEnhance(IResNode* pRoot, int nKinds, const char* const* names, std::map<int32_t, SEnhance>& out)
    {
        std::set<int32_t> mains;
        for (int i = 0; i < pRoot->GetChildCount(); ++i) {
            IResNode* pMain = pRoot->GetChild(i);
            const int32_t lMain = pMain->GetID();
            const std::string strWhere = "enhancement " + std::to_string(lMain);
            if (lMain < 1 || lMain > 999)
                Fault(strWhere + ": main id outside 1..999");
            if (!mains.insert(lMain).second)
                Fault(strWhere + ": given twice");
            for (int j = 1; j <= pMain->GetChildCount(); ++j) {
                IResNode* pLv = pMain->GetChild(j - 1);
                // The third level under main id 7 must be 7003.
                if (pLv->GetID() != lMain * 1000 + j)
                    Fault(strWhere + ": level node " + std::to_string(pLv->GetID()) + " out of order");
                SEnhance e;
                pLv->GetIntList("ChangeSkill", e.changeSkill, 0);
                // The default of 0 lies outside 1..3, so leaving ChangeType out is a fault as
                // well.
                const int lType = pLv->GetValue("ChangeType", 0);
                if (lType < 1 || lType > 3)
                    Fault(strWhere + " level " + std::to_string(j) + ": a ChangeType that changes nothing");
                // One scratch vector serves all kinds. Only the returned count matters: a kind
                // with at least one value raises nKinds, and the values themselves are dropped.
                std::vector<int> values;
                for (int k = 0; k < nKinds; ++k)
                    if (pLv->GetIntList(names[k], values, 0) > 0)
                        ++e.nKinds;
                // The key comes from the position and not from the node's own id, so a misnumbered
                // node is faulted above but still found under the number it should have had.
                out[lMain * 1000 + j] = std::move(e);
            }
        }
        return true;
    }
};

class SkillScriptSampleTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        // An ASSERT inside StartEngine returns only from StartEngine. This wrapper makes SetUp
        // stop too, before it touches an engine that did not start.
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        m_lOldLanguage = g_GlobalSetting.m_lLanguage;
        // Set before the packs are opened and the tables loaded, so both happen under language 0.
        // TearDown puts the old value back for the tests that follow.
        g_GlobalSetting.m_lLanguage = 0;
        ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        m_pConfig = std::make_unique<CConfigMgr>();
        ASSERT_TRUE(m_pConfig->Init());
        // The skill manager's order.
        for (const char* szFile : {"SkillLv.cse", "Skill.res", "SkillObj.res", "SkillAddEff.res", "SkillObjAddEff.res"})
            ASSERT_TRUE(g_pScriptUpdate->LoadScript(szFile, &m_scripts, 0)) << szFile << " did not load";
    }
    void TearDown() override
    {
        g_GlobalSetting.m_lLanguage = m_lOldLanguage;
        // The loaded data is given up while the engine still stands, and the engine stops last.
        g_ResLoader.ReleaseAllData();
        StopEngine();
    }

    // Finds a level by its key: 5001 splits into skill 5 and level 1, which is index 0. An unknown
    // skill, level 0 or a level past the last gives null. The pointer leads into m_scripts and
    // holds only while the skills are left alone.
    const SLevel* Level(int32_t lKey) const
    {
        auto it = m_scripts.skills.find(lKey / 1000);
        if (it == m_scripts.skills.end())
            return nullptr;
        const int32_t lLv = lKey % 1000;
        return lLv >= 1 && lLv <= static_cast<int32_t>(it->second.levels.size())
                   ? &it->second.levels[static_cast<size_t>(lLv - 1)]
                   : nullptr;
    }

    SkillScripts m_scripts;
    std::unique_ptr<CConfigMgr> m_pConfig;
    int32_t m_lOldLanguage = 0;
};

TEST_F(SkillScriptSampleTest, EveryFileKeepsTheReadersRules)
{
    // ADD_FAILURE does not end the test, so one run lists every broken rule.
    for (const std::string& str : m_scripts.faults)
        ADD_FAILURE() << str;
    // A file whose root has no children breaks no rule in the readers, so emptiness has to be
    // checked apart.
    EXPECT_FALSE(m_scripts.skills.empty());
    EXPECT_FALSE(m_scripts.objects.empty());
    EXPECT_FALSE(m_scripts.skillEnhance.empty());
    EXPECT_FALSE(m_scripts.objEnhance.empty());
    for (const auto& [lKey, e] : m_scripts.skillEnhance)
        EXPECT_GT(e.nKinds, 0) << "skill enhancement " << lKey << " changes nothing";
    for (const auto& [lKey, e] : m_scripts.objEnhance)
        EXPECT_GT(e.nKinds, 0) << "skill-object enhancement " << lKey << " changes nothing";
}

// Virtual levels 1 to 30 in order, each costing more than the one before, and every level of a
// skill reaching into the table.
TEST_F(SkillScriptSampleTest, TrainingCostsRiseOverThirtyVirtualLevels)
{
    // Fatal, because a table of another length would make the checks below meaningless.
    ASSERT_EQ(m_scripts.lvRows.size(), 30u);
    for (size_t i = 0; i < m_scripts.lvRows.size(); ++i) {
        EXPECT_EQ(m_scripts.lvRows[i].first, static_cast<int>(i + 1));
        // The first row is measured against 0, so it must cost something, and an equal cost fails
        // as much as a lower one.
        EXPECT_GT(m_scripts.lvRows[i].second, i ? m_scripts.lvRows[i - 1].second : 0) << "level " << i + 1;
    }
    for (const auto& [lId, s] : m_scripts.skills) {
        // Three levels beginning at 28 end at 28 + 3 - 1 = 30 and still fit; beginning at 29 they
        // would end at 31, past the table.
        const int32_t lLast = s.lBeginVirtualLv + static_cast<int32_t>(s.levels.size()) - 1;
        EXPECT_TRUE(s.lBeginVirtualLv >= 1 && lLast <= 30) << "skill " << lId << " costs nothing to train";
    }
}

TEST_F(SkillScriptSampleTest, EverySkillTheTablesNameIsThere)
{
    // Heroes: the basic attack k01, actives k02 and k05, the player skill k03, the passive k04.
    const int32_t programTypes[HERO_SKILLS] = {0, 3, 2, 1, 3};
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        const ST_ActorInfo* pActor = m_pConfig->GetActor(c);
        ASSERT_NE(pActor, nullptr);
        // lFirstSkill is a level key and goes through Level(), whereas the lSkills entries below
        // are plain skill ids looked up in the map.
        EXPECT_NE(Level(pActor->lFirstSkill), nullptr) << "class " << c << " basic attack " << pActor->lFirstSkill;
        for (int32_t k = 0; k < HERO_SKILLS; ++k) {
            const int32_t lId = pActor->lSkills[k];
            SCOPED_TRACE("class " + std::to_string(c) + " skill " + std::to_string(lId));
            auto it = m_scripts.skills.find(lId);
            ASSERT_NE(it, m_scripts.skills.end());
            EXPECT_EQ(it->second.levels.size(), 3u);
            EXPECT_EQ(it->second.lProgramType, programTypes[k]);
        }
    }
    // Monsters: every skill key of every row, and every monster a summon names.
    for (const auto& [lMonster, m] : m_pConfig->GetMonsters()) {
        for (int32_t lKey : m.lSkill) {
            // The first key of 0 or less ends a monster's list; whatever stands behind it is not
            // looked at.
            if (lKey <= 0)
                break;
            const SLevel* pLv = Level(lKey);
            ASSERT_NE(pLv, nullptr) << "monster " << lMonster << " skill " << lKey;
            for (int lSummon : pLv->lists.at("SummonMst"))
                EXPECT_NE(m_pConfig->GetMonster(lSummon), nullptr) << "skill " << lKey << " summons " << lSummon;
        }
    }
    // The gates' skill is asked for by its key.
    ASSERT_NE(Level(5001), nullptr);
    EXPECT_EQ(m_scripts.skills.at(5).lProgramType, 2);
    // Follows the chain from the level to its object and on to the object's type. The ASSERT above
    // guards the dereference, and at() throws if a link is absent, which also fails the test.
    EXPECT_EQ(m_scripts.objects.at(Level(5001)->ints.at("SkillObjID")).ints.at("Type"), 99);
}

TEST_F(SkillScriptSampleTest, EveryObjectTrapMagicSoundAndIconNamedIsInThePacks)
{
    IResScript* pSounds = g_pResMgr->OpenResScript("Sound.res", 0, nullptr);
    ASSERT_NE(pSounds, nullptr);
    // A magic has two halves that must both be there: its node in the loaded tables and its own
    // file, so magic 95001 needs 95001.mfp. Zero or less means no magic is named.
    auto expectMagic = [](int lMagic, const std::string& strBy) {
        if (lMagic <= 0)
            return;
        EXPECT_NE(g_ResLoader.GetMagicNode(lMagic), nullptr) << strBy << " magic " << lMagic;
        EXPECT_TRUE(g_pFileSystem[FS_VMAGIC]->Exists((std::to_string(lMagic) + ".mfp").c_str()))
            << strBy << " magic " << lMagic;
    };
    // Gathers the objects that levels spawn. The object loop further down needs it complete to
    // find objects nothing spawns, so the skill loop has to run first.
    std::set<int32_t> named;
    for (const auto& [lId, s] : m_scripts.skills) {
        char szIcon[32];
        // The longest possible path is 6 characters, 11 for the number and 4 for the ending, so 22
        // bytes with the terminator fit the 32.
        std::snprintf(szIcon, sizeof szIcon, "Skill\\%d.tga", lId);
        const std::vector<uint8_t> icon = test::ReadWhole(g_pFileSystem[FS_UI], szIcon);
        kx::SImageData image;
        std::string strWhy;
        // The icon is decoded and not merely looked for, so a damaged picture fails as a missing
        // one would.
        EXPECT_TRUE(kx::ReadTga(icon.data(), icon.size(), image, strWhy)) << szIcon << ": " << strWhy;
        EXPECT_EQ(image.nWidth, 32) << szIcon;
        EXPECT_EQ(image.nHeight, 32) << szIcon;
        for (const SLevel& lv : s.levels) {
            const std::string strBy = "skill level " + std::to_string(lv.lKey);
            const int32_t lObj = lv.ints.at("SkillObjID");
            if (lObj > 0) {
                EXPECT_EQ(m_scripts.objects.count(lObj), 1u) << strBy << " spawns object " << lObj;
                named.insert(lObj);
            }
            for (const char* szSound : {"AttackSound", "BeHitSound"}) {
                const int lSound = lv.ints.at(szSound);
                if (lSound > 0) {
                    EXPECT_NE(pSounds->GetNode(lSound), nullptr) << strBy << " " << szSound << " " << lSound;
                }
            }
            expectMagic(lv.ints.at("ViewBlade"), strBy);
            for (int lKey : lv.lists.at("SkillAddEffList"))
                EXPECT_EQ(m_scripts.skillEnhance.count(lKey), 1u) << strBy << " grants " << lKey;
            for (int lKey : lv.lists.at("SkillObjAddEffList"))
                EXPECT_EQ(m_scripts.objEnhance.count(lKey), 1u) << strBy << " grants " << lKey;
            // Status 2 is the fifth summon's energy: no skill hands it out.
            for (const char* szList : {"SelfStatusID", "StatusIDBad", "StatusIDHelp"})
                for (int lStatus : lv.lists.at(szList))
                    EXPECT_NE(lStatus / 1000, 2) << strBy << " " << szList << " " << lStatus;
        }
    }
    for (const auto& [lId, o] : m_scripts.objects) {
        const std::string strBy = "skill object " + std::to_string(lId);
        EXPECT_EQ(named.count(lId), 1u) << strBy << ": no level spawns it";
        const int lType = o.ints.at("Type");
        EXPECT_EQ(OBJ_TYPES.count(lType), 1u) << strBy << " type " << lType;
        // Types 1 and 2 are the flying ones: both values default to 0 when left out, so asking for
        // more than 0 also catches a missing key.
        if (lType == 1 || lType == 2) {
            EXPECT_GT(o.ints.at("Fly_TimeTile"), 0) << strBy << ": a flight needs its travel time";
            EXPECT_GT(o.ints.at("MagicIDRun"), 0) << strBy << ": a flight carries a magic";
        }
        if (o.ints.at("TrapID") > 0) {
            EXPECT_NE(m_pConfig->GetTrap(o.ints.at("TrapID")), nullptr) << strBy << " trap " << o.ints.at("TrapID");
        }
        for (const char* szMagic : OBJ_MAGICS)
            expectMagic(o.ints.at(szMagic), strBy);
        EXPECT_NE(o.ints.at("MagicIDBeHit"), 90014) << strBy << ": 90014 is the box's body";
    }
    for (const auto* pTable : {&m_scripts.skillEnhance, &m_scripts.objEnhance})
        for (const auto& [lKey, e] : *pTable) {
            // An empty list would pass the loop below without a single check, so it is refused
            // here.
            EXPECT_FALSE(e.changeSkill.empty()) << "enhancement " << lKey << " names no skill";
            for (int lSkill : e.changeSkill)
                EXPECT_EQ(m_scripts.skills.count(lSkill), 1u) << "enhancement " << lKey << " changes skill " << lSkill;
        }
}

}  // namespace
