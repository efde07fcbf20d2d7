// What the save tests share: the headless world with every goods a drop may ask for, the engine
// writing into a UserData folder of the test's own, a user data object with its containers, a
// full profile to fill it with, and field-by-field comparison of two profiles.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/FunText.h"
#include "common/GlobalSetting.h"
#include "common/MemStream.h"
#include "scene/UserData.h"
#include "tests/support/CreatureKit.h"
#include "tests/support/GoodsKit.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"

namespace test {

// A user folder's files by name.
using UserFiles = std::map<std::string, std::vector<uint8_t>>;

// Each test starts with a fresh m_pData and an empty save name, with the global engine and
// settings pointed at a folder inside the test's own directory. The fill and compare helpers are
// static and take the profile as an argument, so a test can fill m_pData, load the result into a
// second CUserData and compare the two.
class SaveTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be asked for here before anything relies on that world.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [szName, strText] : EveryGoodsTables())
            ASSERT_TRUE(Load(szName, strText)) << szName;
        m_pOldEngine = g_pEngine;
        g_pEngine = m_pEngine;
        // The whole block is copied, but TearDown puts back just the folder, the save name and the
        // quitting flag; a test that changes another setting must restore it itself.
        m_old = g_GlobalSetting;
        m_userDir = m_dir.Path() / "UserData";
        std::filesystem::create_directories(m_userDir);
        Fun_StrCopy(g_GlobalSetting.m_szUserFolder, m_userDir.string().c_str(), MAX_PATH);
        g_GlobalSetting.m_szSaveName[0] = '\0';
        // A quitting flag left set by an earlier test would turn the saves made here into no-ops.
        g_GlobalSetting.m_bQuitting = 0;
        m_pData = std::make_unique<CUserData>();
        ASSERT_TRUE(m_pData->CreateContainers());
        m_bSaveKit = true;
    }

    void TearDown() override
    {
        // When SetUp stopped at the base or at a goods table, nothing was saved yet: m_pOldEngine
        // is still null and m_old holds no real settings, so restoring from them would damage the
        // globals.
        if (m_bSaveKit) {
            // The profile's goods go while their tables are still here.
            m_pData.reset();
            g_pEngine = m_pOldEngine;
            std::memcpy(g_GlobalSetting.m_szUserFolder, m_old.m_szUserFolder, sizeof(m_old.m_szUserFolder));
            std::memcpy(g_GlobalSetting.m_szSaveName, m_old.m_szSaveName, sizeof(m_old.m_szSaveName));
            g_GlobalSetting.m_bQuitting = m_old.m_bQuitting;
        }
        CreatureTest::TearDown();
    }

    std::filesystem::path UserFile(const std::string& strName) const { return m_userDir / strName; }
    // Goes through m_dir with a relative name, so the "UserData/" prefix here and in WriteUserFile
    // must stay the same folder as m_userDir. The string is copied by its range, which keeps zero
    // bytes inside a save.
    std::vector<uint8_t> ReadUserFile(const std::string& strName) const
    {
        const std::string str = m_dir.Read("UserData/" + strName);
        return std::vector<uint8_t>(str.begin(), str.end());
    }
    void WriteUserFile(const std::string& strName, const std::vector<uint8_t>& bytes) const
    {
        m_dir.Write("UserData/" + strName, std::string(bytes.begin(), bytes.end()));
    }

    // The user folder as file names and bytes; folders in it are left out.
    UserFiles UserFolder() const
    {
        // The map sorts by name, so two snapshots compare equal whatever order the directory is
        // walked in.
        UserFiles files;
        for (const auto& entry : std::filesystem::directory_iterator(m_userDir)) {
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadUserFile(entry.path().filename().string());
        }
        return files;
    }
    // Empties the user folder, folders in it too, and writes these files.
    void SetUserFolder(const UserFiles& files) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_userDir))
            std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : files)
            WriteUserFile(name, bytes);
    }

    // The id is cut to 16 bits. No location is set here; the caller gives it when adding the goods
    // to a container.
    static CGoods* MakeGoods(int32_t lId, uint16_t wAttack, uint16_t wDefence = 0, uint16_t wHP = 0)
    {
        CGoodsData data;
        data.wGoodsId = static_cast<uint16_t>(lId);
        data.wAttr[0] = wAttack;
        data.wAttr[1] = wDefence;
        data.wAttr[2] = wHP;
        return g_pResCreateMgr->CreateGoodsByData(data);
    }

    // Something in every block: values, heroes, skills of every class, goods in the bag and on
    // heroes, counters and a layout.
    static void FillProfile(CUserData& data)
    {
        data.SetUserValue(0, 123456);
        data.SetUserValue(1, 108);
        data.SetUserValue(2, 1);
        data.SetUserValue(3, 7);
        for (int32_t h = 0; h < USER_HEROES; ++h) {
            data.SetHeroLv(h, 3 + h * 20);
            // Hero 0 gets -5 and hero 1 gets 99995, so both a negative number and one too big for
            // 16 bits must survive the save.
            data.SetHeroExp(h, -5 + h * 100000);
        }
        for (int32_t lSkill : {101, 105, 203, 301, 404, 5001}) {
            // The remainder plus one keeps levels within 1 to 7, never 0: skill 105 gets level 1
            // and 1155 experience, skill 404 level 6 and 4444.
            data.SetSkillLv(lSkill, lSkill % 7 + 1);
            data.SetSkillExp(lSkill, lSkill * 11);
        }
        const struct {
            int32_t lContainer, lLocation, lGoods;
        } goods[] = {
            {0, 0, CConfigMgr::MakeGoodsId(1, 0, 0)}, {0, 7, CConfigMgr::MakeGoodsId(2, 0, 6)},
            {2, 3, CConfigMgr::MakeGoodsId(3, 2, 3)}, {USER_BAG, 0, CConfigMgr::MakeGoodsId(4, 1, 1)},
            {USER_BAG, 99, CConfigMgr::MakeGoodsId(5, 3, 2)}, {USER_BAG, 164, CConfigMgr::MakeGoodsId(1, 0, 5)},
        };
        uint16_t wValue = 1;
        for (const auto& g : goods) {
            // Each goods gets its own attack and defence, so swapped goods show up: the third has
            // 3 and 9. The 60000 is above 32767 and would come back changed if read as a signed
            // 16-bit number.
            CGoods* pGoods = MakeGoods(g.lGoods, wValue, static_cast<uint16_t>(wValue * 3), 60000);
            ++wValue;
            ASSERT_NE(pGoods, nullptr);
            ASSERT_TRUE(data.GetContainer(g.lContainer)->AddGoods(pGoods, g.lLocation));
        }
        // Eight drops for each argument from 1 to 5; the ids are thrown away once known to be
        // non-zero.
        for (int i = 0; i < 40; ++i)
            ASSERT_NE(data.MakeDropGoodsId(1 + i % 5), 0);
        std::vector<uint8_t> layout(300);
        // Wraps at 256, so byte 36 is 252 and byte 37 is 3. The first 256 bytes take every value
        // once, zero included, and the length of 300 does not fit in one byte.
        for (size_t i = 0; i < layout.size(); ++i)
            layout[i] = static_cast<uint8_t>(i * 7);
        data.SetLayoutBlob(layout.data(), static_cast<int32_t>(layout.size()));
    }

    // Field by field, goods by their data at each location.
    static void ExpectSameProfile(const CUserData& a, const CUserData& b)
    {
        for (int32_t t = 0; t < 4; ++t)
            EXPECT_EQ(a.GetUserValue(t), b.GetUserValue(t)) << "user value " << t;
        for (int32_t h = 0; h < USER_HEROES; ++h) {
            EXPECT_EQ(a.GetHeroLv(h), b.GetHeroLv(h)) << "hero " << h;
            EXPECT_EQ(a.GetHeroExp(h), b.GetHeroExp(h)) << "hero " << h;
        }
        // Ids 1..256 reach every key.
        for (int32_t lId = 1; lId <= 256; ++lId) {
            EXPECT_EQ(a.GetSkillLv(lId), b.GetSkillLv(lId)) << "skill " << lId;
            EXPECT_EQ(a.GetSkillExp(lId), b.GetSkillExp(lId)) << "skill " << lId;
        }
        for (int32_t c = 0; c < DROP_CLASSES; ++c)
            for (int32_t t = 0; t < DROP_TYPES; ++t)
                EXPECT_EQ(a.GetDropCount(c, t), b.GetDropCount(c, t)) << "drops " << c << "," << t;
        int32_t lLenA = 0, lLenB = 0;
        const uint8_t* pA = a.GetLayoutBlob(lLenA);
        const uint8_t* pB = b.GetLayoutBlob(lLenB);
        // Comparing vectors catches a different length as well as a different byte, and a zero
        // length gives an empty vector.
        EXPECT_EQ(std::vector<uint8_t>(pA, pA + lLenA), std::vector<uint8_t>(pB, pB + lLenB));
        for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
            const CContainer* pCa = a.GetContainer(i);
            const CContainer* pCb = b.GetContainer(i);
            // Fatal, unlike the other checks, because the loop below uses the first container's
            // size to index both.
            ASSERT_EQ(pCa->GetMaxSize(), pCb->GetMaxSize());
            // Empty places are compared too, so goods that moved fail at both the old and the new
            // location.
            for (int32_t lLoc = 0; lLoc < pCa->GetMaxSize(); ++lLoc)
                EXPECT_EQ(GoodsText(pCa->GetGoods(lLoc)), GoodsText(pCb->GetGoods(lLoc)))
                    << "container " << i << " location " << lLoc;
        }
    }

    // "id@location:attack/defence/hp", "" for none.
    static std::string GoodsText(const CGoods* pGoods)
    {
        if (!pGoods)
            return "";
        const CGoodsData data = pGoods->GetData();
        return std::to_string(data.wGoodsId) + "@" + std::to_string(data.byLocation) + ":" +
               std::to_string(data.wAttr[0]) + "/" + std::to_string(data.wAttr[1]) + "/" + std::to_string(data.wAttr[2]);
    }

    std::unique_ptr<CUserData> m_pData;
    std::filesystem::path m_userDir;

private:
    IKxEngine* m_pOldEngine = nullptr;
    CGlobalSetting m_old;
    bool m_bSaveKit = false;
};

// A save's blocks, for building files by hand.
inline void PutBlock(std::vector<uint8_t>& out, uint8_t byTag, const std::vector<uint8_t>& data)
{
    ::PutU8(out, byTag);
    ::PutU32(out, static_cast<uint32_t>(data.size()));
    ::PutBytes(out, data);
}

}  // namespace test
