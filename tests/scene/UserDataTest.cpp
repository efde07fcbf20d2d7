// A profile's data and its save file on the headless world: the new profile's exact bytes, a full
// profile read back, files the game did not write refused with their reason, the previous save
// kept and taken when the save is damaged, and writes that fail said so.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/ByteReader.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FileRead.h"
#include "tests/support/RefusedFile.h"
#include "tests/support/SaveKit.h"
#include "tests/support/TestEnv.h"
#include "world/GameEvt.h"
#include "world/Goods.h"

namespace {

namespace fs = std::filesystem;

// Drives a profile through saving, loading and resetting, and compares the result with exact file
// bytes, folder contents, message boxes and error lines. A file is a row of blocks, each a tag
// byte, a four-byte length and the data, and the helpers here build such files whole, changed or
// with a block left out. The tests write them as "Save1" in the user folder, load them into a
// profile and look at what was taken and what lies on disk afterwards. The save name is shared
// through the global settings, so a test that saves without loading or creating a profile first
// has to set it. Boxes and errors pile up until cleared, which is why loops over cases reset them.
std::vector<uint8_t> ReadFile(const fs::path& path)
{
    return test::ReadHostFile(path);
}

std::vector<uint8_t> Golden()
{
    return ReadFile(fs::path(test::SourceFolder()) / "tests/data/NewProfile.dat");
}

// The blocks of a new profile as the layout gives them, byte by byte.
std::vector<uint8_t> NewProfileByLayout()
{
    // Each PutBlock adds five bytes of tag and length before the data. The blocks therefore start
    // at 0, 19, 44, 49 and 74 and the file ends at 191; the offsets in the refusal cases below
    // follow from these numbers.
    std::vector<uint8_t> out;
    // User block: version 1, souls 0, the two flags 0, furthest scene 0.
    test::PutBlock(out, 100, {1, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, /**/ 0, /**/ 0, 0, 0, 0});
    // Heroes 0..3: level, then experience; hero 2 starts at level 1.
    test::PutBlock(out, 1, {0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, /**/ 1, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0});
    // A block without data is still written with its header, since a file that lacks the skill
    // block is refused.
    test::PutBlock(out, 2, {});
    // Five empty containers: a zero byte count each.
    test::PutBlock(out, 3, std::vector<uint8_t>(20, 0));
    test::PutBlock(out, 4, std::vector<uint8_t>(112, 0));
    return out;
}

// Adds to the shared save fixture a filled profile on disk, a second profile to read into and a
// short way to the message boxes.
class UserDataTest : public test::SaveTest {
protected:
    // The full profile saved as "Save1"; its bytes.
    std::vector<uint8_t> SaveFullProfile()
    {
        FillProfile(*m_pData);
        // Save takes the file name from the global settings and fails while it is empty, so the
        // name has to be set first.
        Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
        // An EXPECT and not an ASSERT, because a googletest ASSERT can only be used in a function
        // that returns void. A failed save is recorded and the function goes on to read the file.
        EXPECT_TRUE(m_pData->Save());
        return ReadUserFile("Save1.dat");
    }

    // A second profile to read into, with its own containers.
    std::unique_ptr<CUserData> Fresh()
    {
        // A new object holds nothing of m_pData, so whatever a test finds in it after a load came
        // from the file. Without its containers a profile has nowhere to put goods and cannot be
        // saved.
        auto p = std::make_unique<CUserData>();
        EXPECT_TRUE(p->CreateContainers());
        return p;
    }

    // The list grows with every box shown until Platform::Reset, so a test that looks at it more
    // than once resets in between.
    const std::vector<std::string>& Boxes() const { return Platform::MessageBoxTexts(); }
};

TEST_F(UserDataTest, ANewProfileIsTheGoldenFile)
{
    ASSERT_TRUE(m_pData->NewUserData("Save1"));

    const std::vector<uint8_t> golden = Golden();
    // 19 + 25 + 5 + 25 + 117 bytes: the user, hero, skill, goods and counter blocks with their
    // five-byte headers.
    ASSERT_EQ(golden.size(), 191u);
    // The stored file is checked against the layout before the game's output is checked against
    // it, so a wrong stored file shows up here and not as a fault of the save.
    EXPECT_EQ(golden, NewProfileByLayout());
    EXPECT_EQ(ReadUserFile("Save1.dat"), golden);
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1");
    EXPECT_EQ(m_pData->GetHeroLv(2), 1);
    EXPECT_FALSE(fs::exists(UserFile("Save1.bak"))) << "nothing to keep before the first save";
}

TEST_F(UserDataTest, AFullProfileReadsBackEqualAndSavesTheSameBytes)
{
    const std::vector<uint8_t> saved = SaveFullProfile();
    ASSERT_FALSE(saved.empty());

    // Loading into a second profile leaves the first one as the reference to compare with.
    auto pLoaded = Fresh();
    ASSERT_TRUE(pLoaded->LoadUserData("Save1"));
    ExpectSameProfile(*m_pData, *pLoaded);
    EXPECT_EQ(pLoaded->GetContainer(USER_BAG)->GetGoodsNum(), 3);
    EXPECT_EQ(pLoaded->GetDrop().GetMinimum(), m_pData->GetDrop().GetMinimum());
    EXPECT_EQ(pLoaded->GetDrop().GetLeast(), m_pData->GetDrop().GetLeast());

    ASSERT_TRUE(pLoaded->Save());
    // Saving what was loaded must give the same bytes. This also catches a value that the load
    // loses and the comparison above does not look at.
    EXPECT_EQ(ReadUserFile("Save1.dat"), saved);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(UserDataTest, AUserBlockOfAnyLengthTakesTheBytesItHas)
{
    // The souls come right after the four version bytes, low byte first: 40 E2 01 00 is
    // 0x0001E240, or 123456. With seven bytes the top byte is missing and counts as 0, which gives
    // the same number, while the fields after it read 0.
    const struct Case {
        const char* szWhat;
        std::vector<uint8_t> user;
        int32_t lSouls, lFlag2, lFlag3, lMaxScene;
    } cases[] = {
        {"twenty bytes: the first fourteen count",
         {1, 0, 0, 0, 0x40, 0xE2, 0x01, 0, 2, 3, 0x68, 0, 0, 0, 9, 9, 9, 9, 9, 9}, 123456, 2, 3, 104},
        {"seven bytes: the souls cut short", {1, 0, 0, 0, 0x40, 0xE2, 0x01}, 123456, 0, 0, 0},
        {"no bytes", {}, 0, 0, 0, 0},
    };
    // All cases load into the same profile. The last one expects 0 souls after two cases with
    // 123456, so a load must also clear what an earlier one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<uint8_t> file;
        test::PutBlock(file, 100, c.user);
        const std::vector<uint8_t> rest = NewProfileByLayout();
        // Skips the new profile's own user block, 5 bytes of header and 14 of data, so that the
        // file holds the case's block followed by the four others unchanged.
        file.insert(file.end(), rest.begin() + 5 + 14, rest.end());
        WriteUserFile("Save1.dat", file);

        ASSERT_TRUE(m_pData->LoadUserData("Save1"));
        EXPECT_EQ(m_pData->GetUserValue(0), c.lSouls);
        EXPECT_EQ(m_pData->GetUserValue(2), c.lFlag2);
        EXPECT_EQ(m_pData->GetUserValue(3), c.lFlag3);
        // The value numbers do not follow the file's order: the furthest scene is value 1 but is
        // stored last, after flags 2 and 3.
        EXPECT_EQ(m_pData->GetUserValue(1), c.lMaxScene);
        EXPECT_EQ(m_pData->GetHeroLv(2), 1) << "the blocks after it read on";
    }
}

// A valid profile with one block changed or added, for the broken-file cases.
struct Blocks {
    std::vector<uint8_t> user = std::vector<uint8_t>(14, 0);
    // All levels are 0 here, unlike in a new profile, where hero 2 starts at level 1.
    std::vector<uint8_t> heroes = std::vector<uint8_t>(20, 0);
    std::vector<uint8_t> skills;
    // Five counts of four bytes, one for each container, giving the bytes of goods that follow it.
    // Byte 8 is the low byte of the third count and byte 16 that of the fifth, so a case that
    // changes them expects the failure of container 2 or 4.
    std::vector<uint8_t> goods = std::vector<uint8_t>(20, 0);
    std::vector<uint8_t> drops = std::vector<uint8_t>(112, 0);
    // The first of these starts at offset 191. A layout block with one byte of data takes six
    // bytes, so a second one after it starts at 197.
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> extra;  // after the others

    // The order of the blocks and their default sizes fix the offsets that the expected error
    // lines name. Changing either means working out those offsets again.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        test::PutBlock(out, 100, user);
        test::PutBlock(out, 1, heroes);
        test::PutBlock(out, 2, skills);
        test::PutBlock(out, 3, goods);
        test::PutBlock(out, 4, drops);
        for (const auto& [byTag, data] : extra)
            test::PutBlock(out, byTag, data);
        return out;
    }
};

// Takes a plain function pointer, to which a lambda converts only if it captures nothing. Every
// case starts from its own default blocks, so no change reaches the next case.
Blocks With(void (*pfnChange)(Blocks&))
{
    Blocks b;
    pfnChange(b);
    return b;
}

// A profile's file without one of its blocks.
std::vector<uint8_t> Without(uint8_t byTag)
{
    // The table below points into this object instead of copying its blocks, so it has to live
    // until the loop is done.
    const Blocks b;
    std::vector<uint8_t> out;
    // The blocks that stay move up to close the gap. A missing block is reported at the end of the
    // shortened file: without the 19 bytes of the user block that is 191 - 19 = 172.
    const std::pair<uint8_t, const std::vector<uint8_t>*> blocks[] = {
        {100, &b.user}, {1, &b.heroes}, {2, &b.skills}, {3, &b.goods}, {4, &b.drops}};
    for (const auto& [byBlock, pData] : blocks)
        if (byBlock != byTag)
            test::PutBlock(out, byBlock, *pData);
    return out;
}

TEST_F(UserDataTest, FilesTheGameDidNotWriteAreRefusedWithTheirReason)
{
    const struct Case {
        const char* szWhat;
        std::vector<uint8_t> bytes;
        std::string strLine;  // an error line holding this
    } cases[] = {
        {"an empty file", {}, "lFileLen <= 0"},
        {"a file longer than the save stream", std::vector<uint8_t>(SAVE_STREAM_SIZE + 1, 0), "lFileLen > SAVE_STREAM_SIZE"},
        {"a hero block of 19 bytes", With([](Blocks& b) { b.heroes.pop_back(); }).Bytes(),
         "a hero block not 20 bytes long, tag 1 at offset 19"},
        {"a hero block of 21 bytes", With([](Blocks& b) { b.heroes.push_back(0); }).Bytes(),
         "a hero block not 20 bytes long, tag 1 at offset 19"},
        {"a skill block of 5 bytes", With([](Blocks& b) { b.skills.assign(5, 1); }).Bytes(),
         "a skill block not whole skills, tag 2 at offset 44"},
        {"a skill block of 13 bytes", With([](Blocks& b) { b.skills.assign(13, 1); }).Bytes(),
         "a skill block not whole skills, tag 2 at offset 44"},
        {"a counter block of 111 bytes", With([](Blocks& b) { b.drops.pop_back(); }).Bytes(),
         "a counter block not 112 bytes long, tag 4 at offset 74"},
        {"a counter block of 113 bytes", With([](Blocks& b) { b.drops.push_back(0); }).Bytes(),
         "a counter block not 112 bytes long, tag 4 at offset 74"},
        {"a repeated user block", With([](Blocks& b) { b.extra.push_back({100, std::vector<uint8_t>(14, 0)}); }).Bytes(),
         "a repeated block, tag 100 at offset 191"},
        {"a repeated hero block", With([](Blocks& b) { b.extra.push_back({1, std::vector<uint8_t>(20, 0)}); }).Bytes(),
         "a repeated block, tag 1 at offset 191"},
        {"a repeated goods block", With([](Blocks& b) { b.extra.push_back({3, std::vector<uint8_t>(20, 0)}); }).Bytes(),
         "a repeated block, tag 3 at offset 191"},
        {"a repeated layout", With([](Blocks& b) { b.extra = {{5, {1}}, {5, {2}}}; }).Bytes(),
         "a repeated block, tag 5 at offset 197"},
        {"tag 0", With([](Blocks& b) { b.extra.push_back({0, {}}); }).Bytes(), "an unknown block, tag 0 at offset 191"},
        {"tag 6", With([](Blocks& b) { b.extra.push_back({6, {1, 2}}); }).Bytes(), "an unknown block, tag 6 at offset 191"},
        {"tag 99", With([](Blocks& b) { b.extra.push_back({99, {}}); }).Bytes(), "an unknown block, tag 99 at offset 191"},
        {"tag 101", With([](Blocks& b) { b.extra.push_back({101, {}}); }).Bytes(), "an unknown block, tag 101 at offset 191"},
        {"tag 255", With([](Blocks& b) { b.extra.push_back({255, {}}); }).Bytes(), "an unknown block, tag 255 at offset 191"},
        {"no user block", Without(100), "a block missing, tag 100 at offset 172"},
        {"no hero block", Without(1), "a block missing, tag 1 at offset 166"},
        {"no skill block", Without(2), "a block missing, tag 2 at offset 186"},
        {"no goods block", Without(3), "a block missing, tag 3 at offset 166"},
        {"no counter block", Without(4), "a block missing, tag 4 at offset 74"},
        {"a block longer than the file", [] {
             std::vector<uint8_t> v = Blocks().Bytes();
             // Byte 74 is the tag and byte 75 the low byte of the length. The block now claims 113
             // bytes where 112 are left.
             v[74 + 1] = 113;  // the counters' length
             return v;
         }(), "a block past the end, tag 4 at offset 74"},
        {"a block length near 4 GB", [] {
             std::vector<uint8_t> v = Blocks().Bytes();
             // The top byte of the length, which turns 112 into 0xFF000070. Read as a signed
             // number that would be negative and could pass for a short block, so the check has to
             // hold for lengths of this size too.
             v[74 + 4] = 0xFF;
             return v;
         }(), "a block past the end, tag 4 at offset 74"},
        {"a container's goods not whole records", With([](Blocks& b) { b.goods[8] = 5; }).Bytes(),
         "LoadGoodsData Fail 2"},
        {"goods counted past their block", With([](Blocks& b) { b.goods[16] = 9; }).Bytes(), "LoadGoodsData Fail 4"},
        {"goods bytes after the five parts", With([](Blocks& b) { b.goods.push_back(0); }).Bytes(),
         "LoadGoodsData DataNum Fail 20 21"},
        {"an empty goods block", With([](Blocks& b) { b.goods.clear(); }).Bytes(), "LoadGoodsData Fail 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // No save is made in this test, so there is no previous one that could take the place of
        // the refused file and let the load succeed.
        WriteUserFile("Save1.dat", c.bytes);
        // Lines and boxes left from the case before would satisfy the checks below, so each case
        // starts with none.
        m_log.errors.clear();
        Platform::Reset();

        EXPECT_FALSE(m_pData->LoadUserData("Save1"));
        EXPECT_TRUE(m_log.HasError(c.strLine)) << ::testing::PrintToString(m_log.errors);
        // The log has both the exact reason and this general line with the save's name; the
        // player's box gives only the general failure.
        EXPECT_TRUE(m_log.HasError("LoadUserData fail Save1"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"LoadUserData fail"});
        EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "Save1") << "the name stays for the manager to reset";
        EXPECT_EQ(m_pData->GetHeroLv(2), 0) << "nothing of a damaged file is taken";
    }
}

TEST_F(UserDataTest, AFullProfileCutAnywhereIsRefusedAndTakesNothing)
{
    const std::vector<uint8_t> saved = SaveFullProfile();
    // Longer than a new profile's 191 bytes, so the cuts also fall inside skills or goods and not
    // only in the blocks that every profile has.
    ASSERT_GT(saved.size(), 191u);
    // A whole previous save would be loaded instead of the cut file, and the test would no longer
    // see the refusal. Removing a file that is not there is no error.
    fs::remove(UserFile("Save1.bak"));
    auto pLoaded = Fresh();
    // Covers every length from 0 to one byte short of the whole file. Some cuts fall between two
    // blocks: the first 19 bytes are a complete user block, and only the missing ones after it
    // give the file away.
    for (size_t n = 0; n < saved.size(); ++n) {
        SCOPED_TRACE(n);
        WriteUserFile("Save1.dat", std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<ptrdiff_t>(n)));
        // Counted before each load, because a load that fails late may already have made some
        // goods. None of them may stay registered in the scene.
        const size_t nThings = g_pSceneMgr->GetThingRegistry().GetThings().size();
        ASSERT_FALSE(pLoaded->LoadUserData("Save1"));
        EXPECT_EQ(pLoaded->GetContainer(USER_BAG)->GetGoodsNum(), 0);
        EXPECT_EQ(pLoaded->GetUserValue(0), 0);
        EXPECT_EQ(g_pSceneMgr->GetThingRegistry().GetThings().size(), nThings);
    }
}

TEST_F(UserDataTest, ADamagedSaveGivesWayToThePreviousOneKeptBesideIt)
{
    // Save A, then B over it: B is the save, A the previous one.
    const std::vector<uint8_t> a = SaveFullProfile();
    // Gives the second save a value to be known by: 999 souls mean that B was loaded, 123456 that
    // A was.
    m_pData->SetUserValue(0, 999);
    ASSERT_TRUE(m_pData->Save());
    const std::vector<uint8_t> b = ReadUserFile("Save1.dat");
    ASSERT_EQ(ReadUserFile("Save1.bak"), a);
    ASSERT_NE(a, b);
    // Too short to hold a whole profile, yet its first blocks are intact, so a reader that took
    // blocks as they came would have taken the souls.
    const std::vector<uint8_t> cut(b.begin(), b.begin() + 100);

    // Its bytes differ from all other files here, which shows whether an earlier damaged file was
    // overwritten.
    const std::vector<uint8_t> earlier{7, 7, 7};
    using Files = test::UserFiles;
    const struct Case {
        const char* szWhat;
        Files before;
        bool bLoads;
        // 0 when nothing loads, which is what a fresh profile reads.
        int32_t lSouls;  // when it loads
        bool bBox;       // the previous save was taken
        // Every file of save 1 afterwards: each damaged one aside under a name of its own.
        Files after;
    } cases[] = {
        {"a whole save", {{"Save1.dat", b}, {"Save1.bak", a}}, true, 999, false, {{"Save1.dat", b}, {"Save1.bak", a}}},
        {"a damaged save, a whole previous one",
         {{"Save1.dat", cut}, {"Save1.bak", a}},
         true,
         123456,
         true,
         {{"Save1.dat", a}, {"Save1.bak", a}, {"Save1.dat.damaged", cut}}},
        {"no save, a whole previous one", {{"Save1.bak", a}}, true, 123456, true, {{"Save1.dat", a}, {"Save1.bak", a}}},
        {"a damaged save, a whole previous one, an earlier damaged one",
         {{"Save1.dat", cut}, {"Save1.bak", a}, {"Save1.dat.damaged", earlier}},
         true,
         123456,
         true,
         {{"Save1.dat", a}, {"Save1.bak", a}, {"Save1.dat.damaged", earlier}, {"Save1.dat.damaged.2", cut}}},
        {"both damaged",
         {{"Save1.dat", cut}, {"Save1.bak", cut}},
         false,
         0,
         false,
         {{"Save1.dat.damaged", cut}, {"Save1.bak.damaged", cut}}},
        {"a damaged save, no previous one", {{"Save1.dat", cut}}, false, 0, false, {{"Save1.dat.damaged", cut}}},
        {"no save, a damaged previous one", {{"Save1.bak", cut}}, false, 0, false, {{"Save1.bak.damaged", cut}}},
        {"both damaged, earlier damaged ones of each",
         {{"Save1.dat", cut},
          {"Save1.bak", cut},
          {"Save1.dat.damaged", earlier},
          {"Save1.dat.damaged.2", b},
          {"Save1.bak.damaged", earlier}},
         false,
         0,
         false,
         {{"Save1.dat.damaged", earlier},
          {"Save1.dat.damaged.2", b},
          {"Save1.dat.damaged.3", cut},
          {"Save1.bak.damaged", earlier},
          {"Save1.bak.damaged.2", cut}}},
    };
    // A damaged file gets the first free name: with ".damaged" and ".damaged.2" in use, the next
    // one becomes ".damaged.3". The save and the previous one are numbered separately.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetUserFolder(c.before);
        Platform::Reset();

        auto pLoaded = Fresh();
        EXPECT_EQ(pLoaded->LoadUserData("Save1"), c.bLoads);
        EXPECT_EQ(pLoaded->GetUserValue(0), c.lSouls);
        // Compares names and contents of all the files together, so a file too many fails the case
        // just as a lost one does.
        EXPECT_EQ(UserFolder(), c.after);
        if (c.bBox) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Save 1 was damaged; the previous save was loaded"});
            // The previous save is the save again: reloading it, as a scene's close does, is
            // no damage to tell of.
            Platform::Reset();
            // What the first load logged about the missing or damaged save must not count against
            // the second one.
            m_log.errors.clear();
            EXPECT_TRUE(Fresh()->LoadUserData("Save1"));
            EXPECT_TRUE(Boxes().empty());
            EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
        } else if (c.bLoads) {
            EXPECT_TRUE(Boxes().empty());
        }
    }
    // What was set aside as damaged is never taken, even a file that would read.
    fs::remove(UserFile("Save1.dat"));
    fs::remove(UserFile("Save1.bak"));
    // B is a whole save and would load under its proper name. Only the name it lies under keeps it
    // from being taken.
    WriteUserFile("Save1.dat.damaged", b);
    EXPECT_FALSE(Fresh()->LoadUserData("Save1"));
}

// A file the system would not let the game open or read, or a damaged one it cannot move aside,
// may be the only copy of a profile: it is never moved, replaced or written over, and the player
// is told which file and why.
TEST_F(UserDataTest, AFileThatCannotBeReadOrSetAsideIsLeftAsItIs)
{
    const std::vector<uint8_t> a = SaveFullProfile();
    const std::vector<uint8_t> cut(a.begin(), a.begin() + 100);
    using Files = test::UserFiles;
    using Call = test::RefusedFile::Call;
    // The box names the full path of the file, so the expected text is built from the same
    // function that gives the path.
    const std::string strDat = CUserDataFile::PathOf("Save1", ".dat");
    const std::string strBak = CUserDataFile::PathOf("Save1", ".bak");
    const struct Case {
        const char* szWhat;
        Files before;
        // Whether reading the file or moving it is what the system refuses.
        Call eCall;
        const char* szRefused;
        // The box ends with the system's text for this number, for example "Permission denied" for
        // EACCES.
        int nErrno;
        std::string strWhy;  // the box's
        // Only the last case needs it: the damaged save is moved aside first, then the move of the
        // previous one is refused and that file stays where it is.
        Files after = {};    // empty: as before
    } cases[] = {
        {"another user's save",
         {{"Save1.dat", a}, {"Save1.bak", a}},
         Call::Read,
         "/Save1.dat",
         EACCES,
         strDat + " cannot be opened: Permission denied"},
        {"a save on a failing drive",
         {{"Save1.dat", a}},
         Call::Read,
         "/Save1.dat",
         EIO,
         strDat + " cannot be opened: Input/output error"},
        {"a damaged save, another user's previous one",
         {{"Save1.dat", cut}, {"Save1.bak", a}},
         Call::Read,
         "/Save1.bak",
         EACCES,
         strBak + " cannot be opened: Permission denied"},
        {"a damaged save that cannot be moved",
         {{"Save1.dat", cut}, {"Save1.bak", a}},
         Call::Move,
         "/Save1.dat",
         EACCES,
         strDat + " cannot be set aside: Permission denied"},
        {"both damaged, the previous one cannot be moved",
         {{"Save1.dat", cut}, {"Save1.bak", cut}},
         Call::Move,
         "/Save1.bak",
         EROFS,
         strBak + " cannot be set aside: Read-only file system",
         {{"Save1.dat.damaged", cut}, {"Save1.bak", cut}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetUserFolder(c.before);
        Platform::Reset();
        {
            // The refusal is meant for this block only. The folder is compared after the block
            // ends, when the files can be read again.
            test::RefusedFile refused(c.eCall, c.szRefused, c.nErrno);
            auto pLoaded = Fresh();
            // The load fails even where a whole previous save lies beside the unreadable one.
            // Playing on from the older save would lead to a save over a file that may still be
            // good.
            EXPECT_FALSE(pLoaded->LoadUserData("Save1"));
            EXPECT_TRUE(pLoaded->GetFile().IsHeld("Save1"));
            const std::string strBox = "Save 1 is left as it is: " + c.strWhy;
            // The box that names the file and the reason comes first, the general failure second.
            EXPECT_EQ(Boxes(), (std::vector<std::string>{strBox, "LoadUserData fail"}));
            // Nothing is written under the name in this run, and asking again tells again.
            pLoaded->SetUserValue(0, 5);
            EXPECT_FALSE(pLoaded->Save());
            // Clears the boxes of the first load and of the refused save, so that the second load
            // is shown to tell the player again by itself.
            Platform::Reset();
            EXPECT_FALSE(pLoaded->LoadUserData("Save1"));
            EXPECT_EQ(Boxes(), (std::vector<std::string>{strBox, "LoadUserData fail"}));
        }
        EXPECT_EQ(UserFolder(), c.after.empty() ? c.before : c.after);
    }

    // A save that the system stops letting the game read while its profile plays is not
    // written over either.
    SetUserFolder({{"Save1.dat", a}});
    // This profile did not go through the refused loads above, so no earlier hold stops its save.
    // The write itself has to notice that the file in its way cannot be read.
    m_pData->SetUserValue(0, 1);
    Platform::Reset();
    {
        test::RefusedFile refused(Call::Read, "/Save1.dat", EACCES);
        EXPECT_FALSE(m_pData->Save());
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fail:Write File Fail Save1"});
    EXPECT_EQ(ReadUserFile("Save1.dat"), a);
    // The refused write must stop before it touches the previous save as well: nothing may be put
    // aside as one.
    EXPECT_FALSE(fs::exists(UserFile("Save1.bak")));
}

TEST_F(UserDataTest, ASaveKeepsOnlyAWholeFileAsThePreviousOne)
{
    const std::vector<uint8_t> a = SaveFullProfile();
    ASSERT_FALSE(fs::exists(UserFile("Save1.bak")));
    m_pData->SetUserValue(0, 1);
    ASSERT_TRUE(m_pData->Save());
    ASSERT_EQ(ReadUserFile("Save1.bak"), a);
    const std::vector<uint8_t> b = ReadUserFile("Save1.dat");

    // A damaged file on disk never pushes out the good previous one.
    WriteUserFile("Save1.dat", std::vector<uint8_t>(b.begin(), b.begin() + 50));
    m_pData->SetUserValue(0, 2);
    // The damaged file does not stop the save. It is replaced by the new one, and the log tells
    // that it was not kept as the previous save.
    ASSERT_TRUE(m_pData->Save());
    EXPECT_EQ(ReadUserFile("Save1.bak"), a);
    EXPECT_TRUE(m_log.HasError("CUserDataFile::Write, not kept"));

    // After the previous save was taken, the damaged file lies aside and the next save keeps
    // the previous one as it is.
    WriteUserFile("Save1.dat", {1, 2, 3});
    auto pLoaded = Fresh();
    ASSERT_TRUE(pLoaded->LoadUserData("Save1"));
    // The load has put the previous save back as "Save1.dat", so this save finds a whole file
    // there and keeps it; the kept copy is the same as before.
    ASSERT_TRUE(pLoaded->Save());
    EXPECT_EQ(ReadUserFile("Save1.bak"), a);
    EXPECT_EQ(ReadUserFile("Save1.dat"), a) << "the previous save, saved again";
    EXPECT_EQ(ReadUserFile("Save1.dat.damaged"), (std::vector<uint8_t>{1, 2, 3}));
}

// Goods the tables cannot make, or two on one place, are no goods for play but stay in the
// profile: saves after it, and the previous save kept beside it, hold them as they were.
TEST_F(UserDataTest, GoodsThatCannotBeMadeOrPlacedStayInEverySaveAfter)
{
    const uint16_t wKnown = static_cast<uint16_t>(CConfigMgr::MakeGoodsId(1, 0, 0));
    // Writes one goods record of nine bytes: id 2, location 1, attack 2 and two more numbers of 2
    // bytes each. The byte counts below multiply by this size, so the two must change together.
    auto Record = [](std::vector<uint8_t>& out, uint16_t wId, uint8_t byLocation, uint16_t wAttack) {
        PutU16(out, wId);
        PutU8(out, byLocation);
        PutU16(out, wAttack);
        PutU16(out, 0);
        PutU16(out, 0);
    };
    Blocks b;
    b.goods.clear();
    // One row for each container in file order. The attack values 1 to 5 are all different, so a
    // lost, doubled or swapped record changes the bytes.
    const struct {
        std::vector<std::tuple<uint16_t, uint8_t, uint16_t>> records;
    } parts[USER_CONTAINERS] = {
        {{{wKnown, 0, 1}, {wKnown, 0, 2}}},  // the second where the first lies
        {},
        {{{60000, 3, 3}}},  // no such goods
        {},
        {{{wKnown, 10, 4}, {60001, 11, 5}}},
    };
    for (const auto& part : parts) {
        // The count is in bytes and not in records: two records give 18, and an empty container
        // still writes its 0. The whole block is 5 * 4 + 5 * 9 = 65 bytes.
        PutU32(b.goods, static_cast<uint32_t>(part.records.size() * 9));
        for (const auto& [wId, byLocation, wAttack] : part.records)
            Record(b.goods, wId, byLocation, wAttack);
    }
    const std::vector<uint8_t> file = b.Bytes();
    WriteUserFile("Save1.dat", file);

    ASSERT_TRUE(m_pData->LoadUserData("Save1"));
    // The second record wants location 0, which the first already holds. It is left out of play
    // but does not fail the load.
    EXPECT_EQ(m_pData->GetContainer(0)->GetGoodsNum(), 1);
    EXPECT_EQ(m_pData->GetContainer(2)->GetGoodsNum(), 0);
    EXPECT_EQ(m_pData->GetContainer(USER_BAG)->GetGoodsNum(), 1);
    // After one save the previous file would still be the one written by hand above. After two,
    // both files come from the game, and the changed souls make them differ.
    for (int i = 0; i < 2; ++i) {
        m_pData->SetUserValue(0, 10 + i);
        ASSERT_TRUE(m_pData->Save());
    }
    auto GoodsBlock = [](const std::vector<uint8_t>& bytes) {
        // The user, hero and empty skill blocks come first: 19 + 25 + 5 bytes.
        CByteReader r(ByteSpan(bytes.data(), bytes.size()));
        r.Skip(49);
        const uint8_t byTag = r.U8();
        // The data starts at 49 + 5 = 54. Has checks the length before the copy, and any other
        // block there gives an empty result, which fails the comparison.
        const uint32_t dwLen = r.U32();
        return byTag == 3 && r.Has(dwLen) ? std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + 54 + dwLen)
                                           : std::vector<uint8_t>{};
    };
    EXPECT_EQ(GoodsBlock(ReadUserFile("Save1.dat")), b.goods);
    EXPECT_EQ(GoodsBlock(ReadUserFile("Save1.bak")), b.goods) << "two saves on, the previous one too";
}

TEST_F(UserDataTest, AWriteThatLeavesNoFileFailsWithABox)
{
    // A folder where the file should be: the engine cannot rename its new file over it.
    fs::create_directory(UserFile("Save1.dat"));
    ASSERT_TRUE(fs::is_directory(UserFile("Save1.dat")));
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    EXPECT_FALSE(m_pData->Save());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fail:Write File Fail Save1"});
    // The failed write must leave what stood in its way where it was.
    EXPECT_TRUE(fs::is_directory(UserFile("Save1.dat")));

    // No UserData folder at all.
    Platform::Reset();
    Fun_StrCopy(g_GlobalSetting.m_szUserFolder, (m_dir.Path() / "gone").string().c_str(), MAX_PATH);
    // Creating a profile also saves it, so a folder that does not exist makes the creation itself
    // fail. The box already carries the new name, Save2.
    EXPECT_FALSE(m_pData->NewUserData("Save2"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fail:Write File Fail Save2"});
}

TEST_F(UserDataTest, SavesThatCannotBeAssembledWriteNothing)
{
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    CUserData bare;  // no containers
    EXPECT_FALSE(bare.Save());
    // The number is the container at which the save gave up, here the first one.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fail:Save Goods Fail 0"});

    Platform::Reset();
    // The layout alone is as large as the whole stream, so together with the block headers and the
    // other blocks it cannot fit.
    std::vector<uint8_t> huge(SAVE_STREAM_SIZE, 1);
    m_pData->SetLayoutBlob(huge.data(), static_cast<int32_t>(huge.size()));
    EXPECT_FALSE(m_pData->Save());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fail:Save Data Fail"});
    // Both saves failed while being put together, before a file was begun, so no partial one is
    // left.
    EXPECT_FALSE(fs::exists(UserFile("Save1.dat")));
}

TEST_F(UserDataTest, ASaveNeedsANameAndIsSkippedOnceTheGameQuits)
{
    EXPECT_FALSE(m_pData->Save()) << "no save name";
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    g_GlobalSetting.m_bQuitting = 1;
    // Reports success although nothing is written: a caller must not take true as proof that the
    // file exists once the game is quitting.
    EXPECT_TRUE(m_pData->Save());
    EXPECT_FALSE(fs::exists(UserFile("Save1.dat")));
}

TEST_F(UserDataTest, ValuesReadBackAsTheSaveHoldsThem)
{
    // The narrow values keep only their low byte: 0x1FF becomes 255 and a hero level of 300
    // becomes 44. Skill ids are cut in the same way, so 301 and 45 are one entry, and 256 ends up
    // at key 0, which gives back its souls but no level.
    const struct Case {
        const char* szWhat;
        void (*pfnSet)(CUserData&);
        int32_t (*pfnGet)(const CUserData&);
        int32_t lWant;
    } cases[] = {
        {"souls", [](CUserData& d) { d.SetUserValue(0, -70000); }, [](const CUserData& d) { return d.GetUserValue(0); }, -70000},
        {"a flag keeps its low byte", [](CUserData& d) { d.SetUserValue(2, 0x1FF); },
         [](const CUserData& d) { return d.GetUserValue(2); }, 255},
        {"an unknown value reads 0", [](CUserData& d) { d.SetUserValue(4, 5); },
         [](const CUserData& d) { return d.GetUserValue(4); }, 0},
        {"a negative value type reads 0", [](CUserData& d) { d.SetUserValue(-1, 5); },
         [](const CUserData& d) { return d.GetUserValue(-1); }, 0},
        {"a hero level keeps its byte", [](CUserData& d) { d.SetHeroLv(1, 300); },
         [](const CUserData& d) { return d.GetHeroLv(1); }, 44},
        {"hero 4 takes no level", [](CUserData& d) { d.SetHeroLv(4, 9); }, [](const CUserData& d) { return d.GetHeroLv(4); }, 0},
        {"hero -1 takes no experience", [](CUserData& d) { d.SetHeroExp(-1, 9); },
         [](const CUserData& d) { return d.GetHeroExp(-1); }, 0},
        {"skills share their low byte", [](CUserData& d) { d.SetSkillLv(301, 4); },
         [](const CUserData& d) { return d.GetSkillLv(45); }, 4},
        {"setting the souls makes the level 0", [](CUserData& d) { d.SetSkillExp(203, 50); },
         [](const CUserData& d) { return d.GetSkillLv(203); }, 0},
        {"no level for an id of 0", [](CUserData& d) { d.SetSkillLv(256, 3); },
         [](const CUserData& d) { return d.GetSkillLv(0); }, 0},
        {"the souls of an id of 0 are its key's", [](CUserData& d) { d.SetSkillExp(256, 3); },
         [](const CUserData& d) { return d.GetSkillExp(0); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The cases share one profile, so a value set by one must be gone before the next sets its
        // own.
        m_pData->Reset();
        c.pfnSet(*m_pData);
        EXPECT_EQ(c.pfnGet(*m_pData), c.lWant);
    }
    // Heroes outside the four change nothing of the four.
    m_pData->Reset();
    m_pData->SetHeroLv(4, 9);
    m_pData->SetHeroExp(-1, 9);
    // The level and the experience are added so that one check covers both; the starting level of
    // hero 2 belongs to a new profile and not to a reset one.
    for (int32_t h = 0; h < USER_HEROES; ++h)
        EXPECT_EQ(m_pData->GetHeroLv(h) + m_pData->GetHeroExp(h), 0);
    // The line was logged by the case above that set value 4, so the log must not be cleared
    // between the cases.
    EXPECT_TRUE(m_log.HasError("CUserData::SetUserValue, user value 4 is unknown!"));
}

TEST_F(UserDataTest, AResetEmptiesEveryBlockAndTellsEachContainer)
{
    FillProfile(*m_pData);
    Fun_StrCopy(g_GlobalSetting.m_szSaveName, "Save1", sizeof(g_GlobalSetting.m_szSaveName));
    // Made after the profile is filled, so the events of filling it are not heard and the count
    // below is that of the reset alone.
    test::EventRecorder events({GameEvtType::Goods});

    m_pData->Reset();

    // A reset also drops the save name, so the profile cannot be saved again until a name is set.
    EXPECT_STREQ(g_GlobalSetting.m_szSaveName, "");
    CUserData blank;
    ASSERT_TRUE(blank.CreateContainers());
    ExpectSameProfile(*m_pData, blank);
    // With no counter to compare, the minimum stays at the largest number and not at 0.
    EXPECT_EQ(m_pData->GetDrop().GetMinimum(), INT32_MAX);
    EXPECT_TRUE(m_pData->GetDrop().GetLeast().empty());
    // Exactly one event for each container, in index order. The blank profile was made while the
    // recorder was listening, so creating containers must not send one either.
    ASSERT_EQ(events.heard.size(), static_cast<size_t>(USER_CONTAINERS));
    for (int32_t i = 0; i < USER_CONTAINERS; ++i) {
        EXPECT_EQ(events.heard[static_cast<size_t>(i)].nSub, EventIdOf(GoodsEvt::Clear));
        EXPECT_EQ(events.heard[static_cast<size_t>(i)].pSender, m_pData->GetContainer(i));
    }
    EXPECT_EQ(m_pData->GetContainer(0)->GetContainerType(), ContainerType::Equip);
    EXPECT_EQ(m_pData->GetContainer(USER_BAG)->GetContainerType(), ContainerType::Bag);
    EXPECT_EQ(m_pData->GetContainer(USER_BAG)->GetMaxSize(), USER_BAG_LOCATIONS);
    // The valid numbers are 0 to 4; one past either end gives a null pointer, which a caller has
    // to check for.
    EXPECT_EQ(m_pData->GetContainer(5), nullptr);
    EXPECT_EQ(m_pData->GetContainer(-1), nullptr);
}

}  // namespace
