// The resource loader: its tables, scripts and FrameSort.Dat, the getters by key, the look and
// look-type queries and the magic parameter readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/Ani.h"
#include "display/AniGroup.h"
#include "display/FrameSort.h"
#include "display/Pic.h"
#include "display/ResLoader.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/ResScript.h"
#include "platform/kxengine/ResTable.h"
#include "tests/support/CaptureLog.h"
#include "tools/MemFileSystem.h"
#include "tools/SpriteWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kx::SResTableItem;

// Feeds the global resource loader a complete set of tables, scripts, frame orders and sprites
// made in memory, and checks what its getters, searches and readers return. Byte helpers build
// records, MemResMgr and the memory file systems serve them, and the fixture hooks these into the
// engine globals before each test. Most tests call LoadAllData first and then query; failure tests
// remove or replace one input before loading. Loader, cache and globals outlive a test, so
// TearDown empties and resets them.
void PutI32(Bytes& b, size_t nAt, int32_t v)
{
    // Grows the buffer only when the value would pass its end. A write at b.size() therefore
    // appends, while a write inside a record of fixed size leaves its length alone.
    if (b.size() < nAt + 4)
        b.resize(nAt + 4);
    // The low byte goes first. The value is made unsigned before shifting so negative numbers keep
    // their bit pattern: -10 is stored as F6 FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[nAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

Bytes I32s(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values)
        PutI32(b, b.size(), v);
    return b;
}

// Serves record tables and scripts parsed by the engine's own readers from bytes held here.
class MemResMgr : public IResMgr {
public:
    // The records are written to bytes and parsed back, so the loader gets a table built by the
    // real reader. Adding a name again destroys the earlier table, and pointers into it with it.
    void AddTable(const std::string& strName, const std::vector<SResTableItem>& records)
    {
        const Bytes bytes = kx::WriteResTable(records);
        m_tables[strName].reset(kx::CResTable::Load(bytes.data(), bytes.size(), strName.c_str(), nullptr));
    }
    void AddScript(const std::string& strName, const std::string& strText)
    {
        m_scripts[strName].reset(kx::CResScript::Parse(strText.data(), strText.size(), strName.c_str(), nullptr));
    }
    // The name may belong to a table or a script, so both maps are tried; erasing an absent name
    // does nothing.
    void Remove(const std::string& strName)
    {
        m_tables.erase(strName);
        m_scripts.erase(strName);
    }
    // The manager keeps ownership of what it returns. The key is noted before the lookup, so it is
    // recorded for an absent script too.
    IResScript* OpenResScript(const char* szName, int, const char* szKey) override
    {
        keys[szName] = szKey ? szKey : "(null)";
        auto it = m_scripts.find(szName);
        return it == m_scripts.end() ? nullptr : it->second.get();
    }
    IResTable* OpenResTable(const char* szName) override
    {
        auto it = m_tables.find(szName);
        return it == m_tables.end() ? nullptr : it->second.get();
    }

    // The key each script was last opened with.
    std::map<std::string, std::string> keys;

private:
    std::map<std::string, std::unique_ptr<kx::CResTable>> m_tables;
    std::map<std::string, std::unique_ptr<kx::CResScript>> m_scripts;
};

// Hands out files that are there but will not open, as a pack member that cannot be read.
class ClosedFileSystem : public IFileSystem {
public:
    IFileObject* GetFile(const char* szPath) override
    {
        // Raised here and lowered in Release, the count returns to zero only if the caller gives
        // back a file whose Open was refused.
        ++m_nOpen;
        return new ClosedFile(szPath, &m_nOpen);
    }
    bool Exists(const char*) override { return true; }
    int GetOpenCount() const { return m_nOpen; }

private:
    class ClosedFile final : public IFileObject {
    public:
        ClosedFile(std::string strName, int* pOpen) : m_strName(std::move(strName)), m_pOpen(pOpen) {}
        void Release() override
        {
            // The count lives in the file system, which must therefore outlive each file it handed
            // out.
            --*m_pOpen;
            delete this;
        }
        bool Open(const char*) override { return false; }
        // A reader that went on after the refusal would find a whole file here.
        int GetLength() override { return 9; }
        bool Seek(int, int) override { return true; }
        int Read(void* pBuffer, int nSize) override
        {
            std::memset(pBuffer, 1, static_cast<size_t>(nSize));
            return nSize;
        }
        const char* GetName() override { return m_strName.c_str(); }

    private:
        std::string m_strName;
        int* m_pOpen;
    };

    int m_nOpen = 0;
};

// A look-type record whose fields are told apart by their values.
Bytes LookTypeRecord(int32_t lBase)
{
    namespace O = LookTypeOffset;
    // The record starts as zeros at its full size, so the writes below only fill it in and any
    // byte they pass over stays 0.
    Bytes b(O::SIZE, 0);
    // The base keeps two records apart: with base 0 the anchor starts at 1, with base 1000 at
    // 1001. The type getter test expects these sums.
    PutI32(b, O::ANCHOR, lBase + 1);
    PutI32(b, O::ANCHOR + 4, lBase + 2);
    PutI32(b, O::HALF_HEIGHT, lBase + 3);
    PutI32(b, O::HEIGHT, lBase + 4);
    PutI32(b, O::DEATH_EFFECT, lBase + 5);
    PutI32(b, O::SHADOW, lBase + 6);
    const float fStep = 2.5f;
    // The step is stored as the raw bits of a float, so it is copied and not passed through
    // PutI32.
    std::memcpy(&b[O::STEP_UNIT], &fStep, 4);
    for (int i = 0; i < 9; ++i)
        PutI32(b, O::PERIODS + 4 * i, lBase + 100 + i);
    for (int i = 0; i < 8; ++i)
        PutI32(b, O::DIRECTIONS + 4 * i, i % 2);
    for (int i = 0; i < 16; ++i)
        PutI32(b, O::ATTACK_POINTS + 4 * i, lBase + 200 + i);
    for (int a = 0; a < CREATURE_ACTIONS; ++a) {
        // Only action 4 carries the flag, so a getter that read a neighbouring action would be
        // noticed.
        b[O::ACTION_FLAGS + a] = a == 4 ? 1 : 0;
        // The remainder keeps the column within the nine periods written above. Action 10 gets
        // column 1, which in the record of base 1000 holds 1101.
        b[O::ACTION_COLUMNS + a] = static_cast<uint8_t>(a % 9);
        b[O::ACTION_HIT_FRAME + a] = static_cast<uint8_t>(a + 10);
        b[O::ACTION_SOUND_FRAME + a] = static_cast<uint8_t>(a + 20);
        PutI32(b, O::ACTION_SOUNDS + 4 * a, lBase + 300 + a);
    }
    return b;
}

SResTableItem Item(uint32_t dwId, Bytes data, std::vector<SResTableItem> children = {})
{
    return SResTableItem{dwId, std::move(data), std::move(children)};
}

// A body part: its index byte and, optionally, the record with its sprite group.
SResTableItem Part(uint8_t byIndex, Bytes res)
{
    std::vector<SResTableItem> children;
    // Empty data means no child record at all, which is not the same as a child holding zero
    // bytes.
    if (!res.empty())
        children.push_back(Item(0, std::move(res)));
    return Item(0, Bytes{byIndex}, std::move(children));
}

// Puts single bytes behind the four-byte id: 1999 with the tail 200, 3 makes a record of six
// bytes.
Bytes WithTail(Bytes b, std::initializer_list<uint8_t> tail)
{
    b.insert(b.end(), tail);
    return b;
}

// LOOK is the good creature. Record 500 names look type 400 and record 501 type 2, while the table
// holds only types 0 and 1; record 502 has a body part with index 22, one past the last.
constexpr int LOOK = 10665;
constexpr int LOOK_TYPE_400 = 500;
constexpr int LOOK_TYPE_UNKNOWN = 501;
constexpr int LOOK_BAD_PART = 502;

// The record with id 0 holds the look types two levels down, in the children of its first child.
// The other records are looks: their data is the number of a look type and their children are body
// parts.
std::vector<SResTableItem> CreatureRecords()
{
    const Bytes partId = I32s({1981});
    return {
        Item(0, {}, {Item(0, {}, {Item(0, LookTypeRecord(0)), Item(0, LookTypeRecord(1000))})}),
        Item(LOOK, I32s({1}),
             {Part(2, partId), Part(5, WithTail(I32s({1999}), {200, 3})), Part(7, WithTail(I32s({77}), {20})),
              Part(8, WithTail(I32s({88}), {4})), Part(9, {})}),
        Item(LOOK_TYPE_400, I32s({400})),
        Item(LOOK_TYPE_UNKNOWN, I32s({2})),
        Item(LOOK_BAD_PART, I32s({0}), {Part(22, partId)}),
    };
}

// Entry 0 has no rows; entry 1 has 2 actions x 2 directions x 2 frames over two rows.
SFrameSortEntry NoRows()
{
    // Parts and rows are left at their defaults. In the written file this entry's block takes
    // three bytes, a length the cuts in the broken file test count on.
    SFrameSortEntry e;
    e.byActions = 2;
    e.byDirections = 1;
    e.byFrames = 3;
    return e;
}

SFrameSortEntry TwoRows()
{
    SFrameSortEntry e;
    e.byActions = 2;
    e.byDirections = 2;
    e.byFrames = 2;
    e.byParts = 3;
    e.byRows = 2;
    // Two rows of three parts: row 0 draws 0, 1, 2 and row 1 draws 2, 1, 0.
    e.rows = {0, 1, 2, 2, 1, 0};
    // One row number for each action, direction and frame, the frame running fastest. Action 1,
    // direction 1, frame 0 is at 1 * 4 + 1 * 2 + 0 = 6, which names row 1.
    e.rowNumbers = {0, 1, 1, 0, 0, 0, 1, 1};
    return e;
}

// The first node sets each property the test reads from it, the second sets none, so reading the
// second shows the defaults.
const char* const MAGIC_RES =
    "Fire #91001 {\n"
    "    Anchor = 10, 20\n"
    "    PalValue = 1, 2, 3\n"
    "    Delay = 45\n"
    "    LayerValue = 4\n"
    "    LoopIndex = 2, 5\n"
    "}\n"
    "Plain #91002 {\n"
    "}\n";

// The zero in AttPtUse stands before the 5 on purpose: the count of attack points must end there.
const char* const STATUS_VIEW_RES =
    "Poison #7 {\n"
    "    Delay = 80\n"
    "    Offset = 3, -4\n"
    "    AttPtUse = 3, 1, 0, 5\n"
    "}\n";

class ResLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The packed setting is global and is put back in TearDown. It has to be on here, because
        // with it off the cache drops an entry at its last release and no idle entry could be
        // found again.
        m_bOldPacked = g_GlobalSetting.m_bPacked;
        g_GlobalSetting.m_bPacked = 1;
        WriteFixture();
    }

    // Every table, script and file a load needs, in their good form.
    void WriteFixture()
    {
        g_pLog = &m_log;
        g_pResMgr = &m_resMgr;
        g_pFileSystem[FS_SCRIPT] = &m_scriptFs;
        // The six sprite folders share one file system, so one file name serves several getters.
        // That they still return different objects shows that their cache keys differ.
        for (int nFs : {FS_VSTATIC, FS_VSTATICUI, FS_VANIMATION, FS_VANIUI, FS_VMAGIC, FS_VTHING})
            g_pFileSystem[nFs] = &m_spriteFs;

        // Record 5 has the seven values of the layout; record 6 has five and must be refused as
        // too short.
        m_resMgr.AddTable("bmp.rcf", {Item(5, I32s({1, 2, 3, 4, 5, 6, 7})), Item(6, I32s({1, 2, 3, 4, 5}))});
        // Record 7 has all nine values, record 8 only eight.
        m_resMgr.AddTable("ani.rcf",
                          {Item(7, I32s({30, 500, 1, 2, 3, 4, 5, 6, 0})), Item(8, I32s({1, 2, 3, 4, 5, 6, 7, 8}))});
        m_resMgr.AddTable("Creature.rcf", CreatureRecords());
        // The head is 31 bytes long, so the values appended below start at offset 31. The twelve
        // of them make two palette shift entries of six values, 24 bytes each.
        Bytes bodyPart(31, 0);
        bodyPart[4] = 1;
        for (int32_t v : {-10, 20, 30, 0, 0xFF00FF, 45, 1, 2, 3, 1, 0x123456, 90})
            PutI32(bodyPart, bodyPart.size(), v);
        m_resMgr.AddTable("BodyPart.rcf", {Item(1981, bodyPart)});
        m_resMgr.AddScript("magic.res", MAGIC_RES);
        m_resMgr.AddScript("StatusView.res", STATUS_VIEW_RES);
        m_scriptFs.Add("FrameSort.Dat", WriteFrameSortFile({NoRows(), TwoRows()}));

        const tools::SpriteFrame frame{2, 2, 0, 0, {1, 2, 3, 255}};
        const std::vector<uint16_t> palette(4, 0x1234);
        m_spriteFs.Add("7.mfp", tools::WriteAniFile({frame, frame}, palette.data(), 4));
        m_spriteFs.Add("5.sfp", tools::WritePicFile(frame, palette.data(), 4));
        // Eight groups of one frame each, the number the group count is checked against.
        std::vector<std::vector<tools::SpriteFrame>> groups(8, {frame});
        m_spriteFs.Add("3.msp", tools::WriteAniGroupFile(groups, palette.data(), 4));
    }

    void TearDown() override
    {
        // The loader is emptied while the file systems are still in place and before the globals
        // are cleared. Only after that can the open counts show whether a sprite held on to its
        // file.
        g_ResLoader.ReleaseAllData();
        g_ResLoader.SetResKey(RES_KEY_DEFAULT);
        ClearEngineGlobals();
        g_GlobalSetting.m_bPacked = m_bOldPacked;
        EXPECT_EQ(m_scriptFs.GetOpenCount(), 0);
        EXPECT_EQ(m_spriteFs.GetOpenCount(), 0) << "the cache kept a sprite after it was emptied";
    }

    // Counts lines that contain the text, not occurrences, so a line holding it twice counts once.
    int ErrorCount(const std::string& strText) const
    {
        int n = 0;
        for (const std::string& line : m_log.errors)
            n += line.find(strText) != std::string::npos;
        return n;
    }

    test::CaptureLog m_log;
    MemResMgr m_resMgr;
    tools::MemFileSystem m_scriptFs;
    tools::MemFileSystem m_spriteFs;
    // This is the one global loader, not a fresh object for each test; a key or table left in it
    // would reach the next test.
    CResLoader& m_loader = g_ResLoader;
    int32_t m_bOldPacked = 0;
};

TEST_F(ResLoaderTest, ResLoader_LoadsTheFixtureSet)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
    EXPECT_EQ(m_loader.GetLookTypeCount(), 2);
    EXPECT_NE(m_loader.m_pMagicRes, nullptr);
    EXPECT_NE(m_loader.GetMagicNode(91001), nullptr);
    EXPECT_NE(m_loader.GetStatusViewNode(7), nullptr);
}

TEST_F(ResLoaderTest, ResLoader_LoadFailsWithTheLineOfWhatIsMissing)
{
    const struct {
        const char* szMissing;
        const char* szLine;
    } cases[] = {
        {"bmp.rcf", "ERROR: LoadAllData, script load failed[bmp.rcf]"},
        {"ani.rcf", "ERROR: LoadAllData, script load failed[ani.rcf]"},
        {"Creature.rcf", "ERROR: LoadAllData, script load failed[Creature.rcf]"},
        {"BodyPart.rcf", "ERROR: LoadAllData, script load failed[BodyPart.rcf]"},
        {"magic.res", "ERROR: LoadAllData, script load failed[magic.res]"},
        {"StatusView.res", "ERROR: LoadAllData, script load failed[StatusView.res]"},
        {"FrameSort.Dat", "ERROR: LoadAllData, script load failed[FrameSort.Dat]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szMissing);
        // Puts back what the previous turn removed, so just one input is missing in each case.
        WriteFixture();
        m_resMgr.Remove(c.szMissing);
        // The missing name may be a file rather than a table or script, so it is removed from both
        // places; one of the two calls finds nothing.
        m_scriptFs.Remove(c.szMissing);
        m_log.errors.clear();
        EXPECT_FALSE(m_loader.LoadAllData());
        EXPECT_EQ(ErrorCount(c.szLine), 1);
        // FrameSort.Dat is the one input whose failure logs a second line, with the name spelt
        // FameSort.Dat. The text must match what the loader writes.
        EXPECT_EQ(ErrorCount("[FameSort.Dat]"), std::string(c.szMissing) == "FrameSort.Dat" ? 1 : 0);
    }
}

TEST_F(ResLoaderTest, ResLoader_AnEmptyScriptLoadsWithItsLine)
{
    for (const char* szEmpty : {"magic.res", "StatusView.res"}) {
        SCOPED_TRACE(szEmpty);
        WriteFixture();
        // An empty text still parses to a script, so the loader sees one without nodes and not a
        // missing one. That is logged but does not fail the load.
        m_resMgr.AddScript(szEmpty, "");
        m_log.errors.clear();
        EXPECT_TRUE(m_loader.LoadAllData()) << "the game plays on without it";
        EXPECT_EQ(ErrorCount(std::string("ERROR: LoadAllData, script has no nodes[") + szEmpty + "]"), 1);
        EXPECT_EQ(m_log.errors.size(), 1u) << ::testing::PrintToString(m_log.errors);
        // The loader is emptied before the next turn replaces the scripts it was loaded from.
        m_loader.ReleaseAllData();
    }
}

TEST_F(ResLoaderTest, ResLoader_ScriptsOpenWithTheKeyOfTheSettings)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    EXPECT_EQ(m_resMgr.keys["magic.res"], "wxyz");
    EXPECT_EQ(m_resMgr.keys["StatusView.res"], "wxyz");

    m_loader.SetResKey("abcd");
    // Loading again without a release in between opens the scripts anew, now with the changed key.
    ASSERT_TRUE(m_loader.LoadAllData());
    EXPECT_EQ(m_resMgr.keys["magic.res"], "abcd");
    EXPECT_EQ(m_resMgr.keys["StatusView.res"], "abcd");
    // A null key brings back the default one.
    m_loader.SetResKey(nullptr);
    EXPECT_STREQ(m_loader.GetResKey(), "wxyz");
}

TEST_F(ResLoaderTest, ResLoader_FrameSortThatWillNotOpenFailsTheLoad)
{
    ClosedFileSystem closed;
    g_pFileSystem[FS_SCRIPT] = &closed;
    // The file exists but Open returns false. The load must fail at that point: the file would
    // still report a length and deliver bytes to a reader that carried on.
    EXPECT_FALSE(m_loader.LoadAllData());
    EXPECT_EQ(ErrorCount("script load failed[FrameSort.Dat]"), 1);
    EXPECT_EQ(ErrorCount("script load failed[FameSort.Dat]"), 1);
    EXPECT_EQ(closed.GetOpenCount(), 0) << "the file was not given back";
    EXPECT_EQ(m_loader.GetLookTypeCount(), 0);
    // The local file system is gone before TearDown runs, so the global must not be left pointing
    // at it.
    g_pFileSystem[FS_SCRIPT] = &m_scriptFs;
}

TEST_F(ResLoaderTest, ResLoader_LoadFailsWithoutTheLookTypeRecords)
{
    // This table has a look but no record 0, so there are no look types. The loader reports that
    // as a failure of FrameSort.Dat, although the file itself is fine.
    m_resMgr.AddTable("Creature.rcf", {Item(LOOK, I32s({0}))});
    EXPECT_FALSE(m_loader.LoadAllData());
    EXPECT_EQ(ErrorCount("script load failed[FrameSort.Dat]"), 1);
    EXPECT_EQ(ErrorCount("script load failed[FameSort.Dat]"), 1);

    // 401 look types are too many, and the load is refused as a whole instead of being cut to what
    // fits.
    std::vector<SResTableItem> types(401, Item(0, LookTypeRecord(0)));
    m_resMgr.AddTable("Creature.rcf", {Item(0, {}, {Item(0, {}, types)})});
    m_log.errors.clear();
    EXPECT_FALSE(m_loader.LoadAllData());
    EXPECT_EQ(ErrorCount("CResLoader::LoadFrameSort, crt num out!"), 1);
}

TEST_F(ResLoaderTest, ResLoader_ShortLookTypeEndsTheList)
{
    Bytes shortType = LookTypeRecord(0);
    // One byte less than the 412 of a full record is enough to end the list. The good record
    // behind it is not counted either, so a type's number always equals its place in the table.
    shortType.pop_back();
    m_resMgr.AddTable("Creature.rcf",
                      {Item(0, {}, {Item(0, {}, {Item(0, LookTypeRecord(0)), Item(0, shortType),
                                                 Item(0, LookTypeRecord(0))})})});
    ASSERT_TRUE(m_loader.LoadAllData());
    EXPECT_EQ(m_loader.GetLookTypeCount(), 1);
    EXPECT_EQ(ErrorCount("look type 1 shorter than 412 bytes"), 1);
}

TEST_F(ResLoaderTest, ResLoader_GettersShareObjectsByKeyAndCountReferences)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    CResCache& cache = m_loader.GetCache();

    // Id 0 means no picture: the getter returns null without making a cache entry.
    EXPECT_EQ(m_loader.GetStaticPic(0), nullptr);
    EXPECT_EQ(cache.GetInUseCount(), 0u);

    CAni* pAni = m_loader.GetAni(7);
    ASSERT_NE(pAni, nullptr);
    // The second call returns the same object and adds a reference, which is why this animation
    // needs two releases further down.
    EXPECT_EQ(m_loader.GetAni(7), pAni);
    EXPECT_EQ(pAni->GetKey(), static_cast<uint32_t>(RESKEY_ANI + 7));
    EXPECT_EQ(pAni->GetKind(), 0);
    CAni* pMagic = m_loader.GetMagicAni(7);
    // The same file name gives another object here, because the magic getter uses a key of its own
    // and marks the animation as kind 1.
    ASSERT_NE(pMagic, nullptr);
    EXPECT_NE(pMagic, pAni);
    EXPECT_EQ(pMagic->GetKind(), 1);
    CAni* pAniUI = m_loader.GetAniUI(7);
    EXPECT_NE(pAniUI, nullptr);
    EXPECT_NE(pAniUI, pAni);
    CPic* pPic = m_loader.GetStaticPic(5);
    ASSERT_NE(pPic, nullptr);
    EXPECT_NE(m_loader.GetStaticUIPic(5), pPic);
    CAniGroup* pGroup = m_loader.GetActorAni(3);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetGroupCount(), 8);
    // Six different keys are in use: three animations, two pictures and one group. The repeated
    // request for animation 7 adds a reference, not an entry.
    EXPECT_EQ(cache.GetInUseCount(), 6u);

    // Two references to the animation: the first release keeps it in use.
    EXPECT_TRUE(m_loader.ReleaseRes(RESKEY_ANI + 7));
    EXPECT_EQ(cache.GetIdleCount(), 0u);
    EXPECT_TRUE(m_loader.ReleaseRes(RESKEY_ANI + 7));
    // The second release takes the last reference; the entry turns idle but stays in the cache.
    EXPECT_EQ(cache.GetInUseCount(), 5u);
    // Key 0 is accepted as nothing to release, while a key that was never loaded returns false.
    EXPECT_TRUE(m_loader.ReleaseRes(0));
    EXPECT_FALSE(m_loader.ReleaseRes(RESKEY_ANI + 8));

    // Read again from the cache, not from the file.
    const int nReads = m_spriteFs.GetReadCount();
    // The idle entry comes back as the same object, and the unchanged read count shows that no
    // file was touched.
    EXPECT_EQ(m_loader.GetAni(7), pAni);
    EXPECT_EQ(m_spriteFs.GetReadCount(), nReads);
}

TEST_F(ResLoaderTest, ResLoader_MissingAnimationAskedTwiceLogsOnce)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    EXPECT_EQ(m_loader.GetAni(99), nullptr);
    // The first failure stays in the cache as an empty entry, so the second request finds it and
    // neither looks for the file nor logs again.
    EXPECT_EQ(m_loader.GetAni(99), nullptr);
    EXPECT_EQ(ErrorCount("ani image(99) not exist!"), 1);

    const struct {
        const char* szLine;
        // A plain function pointer needs lambdas without captures, so they go through g_ResLoader,
        // the object m_loader refers to. Their declared return type brings the different getters
        // to one signature.
        CResObject* (*pfnGet)(int32_t);
    } cases[] = {
        {"static image(98) not exist!", [](int32_t l) -> CResObject* { return g_ResLoader.GetStaticPic(l); }},
        {"staticUI image(98) not exist!", [](int32_t l) -> CResObject* { return g_ResLoader.GetStaticUIPic(l); }},
        {"aniUI image(98) not exist!", [](int32_t l) -> CResObject* { return g_ResLoader.GetAniUI(l); }},
        {"Magic image(98) not exist!", [](int32_t l) -> CResObject* { return g_ResLoader.GetMagicAni(l); }},
        {"actor image(98) not exist!", [](int32_t l) -> CResObject* { return g_ResLoader.GetActorAni(l); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szLine);
        EXPECT_EQ(c.pfnGet(98), nullptr);
        EXPECT_EQ(c.pfnGet(98), nullptr);
        EXPECT_EQ(ErrorCount(c.szLine), 1);
    }
}

TEST_F(ResLoaderTest, ResLoader_IdsOutsideTheirRangeNeverReachTheCache)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    EXPECT_EQ(m_loader.GetAni(-1), nullptr);
    // The cache key is RESKEY_ANI plus the id. An id this large is refused before that sum is
    // used, so it cannot become a key outside the animations.
    EXPECT_EQ(m_loader.GetAni(100000 + 7), nullptr);
    EXPECT_EQ(m_loader.GetCache().GetInUseCount(), 0u);
}

TEST_F(ResLoaderTest, ResLoader_FrameSortOrdersBodyParts)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    // Type 0 has no rows and gives the parts 0 to 21 in plain order, whatever the other arguments
    // are. In type 1, frame 1 with action 0 and direction 2 takes the last direction, 1; row
    // number 0 * 4 + 1 * 2 + 1 = 3 is 0, so the order is 0, 1, 2. An action past the table gives
    // the single value 3 instead of the last action's row.
    const struct {
        int32_t lType, lFrame, lAction, lDir;
        std::vector<uint8_t> expect;  // empty for -1
    } cases[] = {
        {0, 0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {0, 99, 99, 99, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {1, 0, 2, 0, {3}},
        {1, 0, 30, 0, {3}},
        {1, 0, 0, 0, {0, 1, 2}},
        {1, 1, 0, 0, {2, 1, 0}},
        {1, 0, 1, 1, {2, 1, 0}},
        {1, 1, 1, 1, {2, 1, 0}},
        // Past the table a frame or direction takes the last one, below it the first.
        {1, 2, 0, 0, {2, 1, 0}},
        {1, 99, 0, 0, {2, 1, 0}},
        {1, 1, 0, 2, {0, 1, 2}},
        {1, 1, 0, 7, {0, 1, 2}},
        {1, -1, 0, 0, {0, 1, 2}},
        {1, 1, 0, -1, {2, 1, 0}},
        {1, 0, -1, 0, {}},
        {2, 0, 0, 0, {}},
        {-1, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.lType << " frame " << c.lFrame << " action " << c.lAction
                                        << " dir " << c.lDir);
        uint8_t order[FRAMESORT_MAX_PARTS] = {};
        const int n = m_loader.GetFrameSort(order, c.lType, 0, c.lFrame, c.lAction, c.lDir);
        // An empty list stands for the answer -1, given for a negative action and for a type
        // without an entry.
        if (c.expect.empty()) {
            EXPECT_EQ(n, -1);
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.expect.size()));
        EXPECT_EQ(std::vector<uint8_t>(order, order + n), c.expect);
    }
}

TEST_F(ResLoaderTest, ResLoader_LookTypeMustHaveItsRecord)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    // -5 is a value no record holds, so finding it again at the end shows that the refused queries
    // left the output alone.
    int32_t lType = -5;
    ASSERT_TRUE(m_loader.GetLookType(LOOK, &lType));
    EXPECT_EQ(lType, 1);

    lType = -5;
    // The look exists in both refused cases, but the type it names has no record: 400 and 2 lie
    // past the last type, 1.
    EXPECT_FALSE(m_loader.GetLookType(LOOK_TYPE_400, &lType));
    EXPECT_EQ(ErrorCount("nType out mstid=500 ntype=400"), 1);
    EXPECT_FALSE(m_loader.GetLookType(LOOK_TYPE_UNKNOWN, &lType));
    EXPECT_EQ(ErrorCount("nType out mstid=501 ntype=2"), 1);
    EXPECT_FALSE(m_loader.GetLookType(0, &lType));
    EXPECT_FALSE(m_loader.GetLookType(12345, &lType));
    EXPECT_EQ(lType, -5);
}

TEST_F(ResLoaderTest, ResLoader_LookPartsGiveIdsAlphasAndPaletteShifts)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    int32_t ids[MAX_BODY_PARTS] = {}, alphas[MAX_BODY_PARTS] = {}, shifts[MAX_BODY_PARTS] = {};
    ASSERT_TRUE(m_loader.GetLookParts(LOOK, ids, alphas, shifts));
    EXPECT_EQ(ids[2], 1981);
    EXPECT_EQ(alphas[2], 0);
    EXPECT_EQ(shifts[2], 0);
    EXPECT_EQ(ids[5], 1999);
    // A tail of two bytes is the alpha followed by the palette shift.
    EXPECT_EQ(alphas[5], 200);
    EXPECT_EQ(shifts[5], 3);
    EXPECT_EQ(ids[7], 77);
    // A tail of one byte can mean either value, and its size decides: 20 is taken as an alpha, the
    // 4 of part 8 as a shift.
    EXPECT_EQ(alphas[7], 20);
    EXPECT_EQ(shifts[7], 0);
    EXPECT_EQ(ids[8], 88);
    EXPECT_EQ(alphas[8], 0);
    EXPECT_EQ(shifts[8], 4);
    // Part 9 has an index but no record below it, so its id is 0 and the look as a whole is still
    // accepted.
    EXPECT_EQ(ids[9], 0);

    // Part indexes run from 0 to 21; 22 would write past the three arrays, so the look is refused
    // and logged.
    EXPECT_FALSE(m_loader.GetLookParts(LOOK_BAD_PART, ids, alphas, shifts));
    EXPECT_EQ(ErrorCount("part out mstid=502 part=22"), 1);
    EXPECT_FALSE(m_loader.GetLookParts(0, ids, alphas, shifts));
    EXPECT_FALSE(m_loader.GetLookParts(12345, ids, alphas, shifts));
}

TEST_F(ResLoaderTest, ResLoader_RecordsShorterThanTheirLayoutAreRefused)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    SAniRecord ani{};
    ASSERT_TRUE(m_loader.GetAniRecord(7, &ani));
    EXPECT_EQ(ani.lDelay, 30);
    EXPECT_EQ(ani.lLoopPause, 500);
    EXPECT_EQ(ani.lAnchorX, 1);
    EXPECT_EQ(ani.lFoot2Y, 6);
    EXPECT_EQ(ani.lLayer, 0);
    // A copy of the good answer: the short record 8 and the absent record 9 must both leave the
    // caller's record as it was.
    SAniRecord kept = ani;
    EXPECT_FALSE(m_loader.GetAniRecord(8, &ani));
    EXPECT_FALSE(m_loader.GetAniRecord(9, &ani));
    EXPECT_EQ(std::memcmp(&ani, &kept, sizeof(ani)), 0);

    SBmpRecord bmp{};
    ASSERT_TRUE(m_loader.GetBmpRecord(5, &bmp));
    EXPECT_EQ(bmp.lAnchorX, 1);
    EXPECT_EQ(bmp.lLayer, 7);
    SBmpRecord keptBmp = bmp;
    EXPECT_FALSE(m_loader.GetBmpRecord(6, &bmp));
    EXPECT_EQ(std::memcmp(&bmp, &keptBmp, sizeof(bmp)), 0);
}

TEST_F(ResLoaderTest, ResLoader_TypeGettersReadTheirFieldsAndRefuseIndexesOutside)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    constexpr int T = 1;  // base 1000
    int32_t x = 0, y = 0;
    m_loader.GetTypePair(T, &x, &y);
    EXPECT_EQ(x, 1001);
    EXPECT_EQ(y, 1002);
    EXPECT_EQ(m_loader.GetTypeA(T), 1003);
    EXPECT_EQ(m_loader.GetTypeB(T), 1004);
    EXPECT_EQ(m_loader.GetTypeD(T), 1005);
    EXPECT_EQ(m_loader.GetTypeE(T), 1006);
    EXPECT_FLOAT_EQ(m_loader.GetTypeFloat(T), 2.5f);
    ASSERT_NE(m_loader.GetTypeBlock(T), nullptr);
    // The last of the sixteen attack point values: base 1000 + 200 + 15.
    EXPECT_EQ(m_loader.GetTypeBlock(T)[15], 1215);

    // The getters run while this table is built. Outside their range the column getters answer -1,
    // since 0 is a valid column, and the flag, frame and sound getters answer 0.
    const struct {
        const char* szWhat;
        int32_t lGot, lExpect;
    } cases[] = {
        {"column 0", m_loader.GetTypeColumn(T, 0), 1100},
        {"column 8", m_loader.GetTypeColumn(T, 8), 1108},
        {"column 9", m_loader.GetTypeColumn(T, 9), -1},
        {"column -1", m_loader.GetTypeColumn(T, -1), -1},
        {"direction 7", m_loader.GetTypeColumn8(T, 7), 1},
        {"direction 8", m_loader.GetTypeColumn8(T, 8), 0},
        {"flag of 4", m_loader.IsTypeActionFlag(T, 4), 1},
        {"flag of 5", m_loader.IsTypeActionFlag(T, 5), 0},
        {"flag of 31", m_loader.IsTypeActionFlag(T, 31), 0},
        {"action column of 10", m_loader.GetTypeActionColumn(T, 10), 1101},
        {"action column of 31", m_loader.GetTypeActionColumn(T, 31), -1},
        {"hit frame of 30", m_loader.GetTypeActionByteA(T, 30), 40},
        {"hit frame of -1", m_loader.GetTypeActionByteA(T, -1), 0},
        {"sound frame of 0", m_loader.GetTypeActionByteB(T, 0), 20},
        {"sound of 30", m_loader.GetTypeActionValue(T, 30), 1330},
        {"sound of 31", m_loader.GetTypeActionValue(T, 31), 0},
        {"half height of type 2", m_loader.GetTypeA(2), 0},
        {"column of type -1", m_loader.GetTypeColumn(-1, 0), -1},
        {"block of type 2", m_loader.GetTypeBlock(2) != nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lGot, c.lExpect) << c.szWhat;

    // Type 400 has no record, so the pair must stay as the caller set it.
    x = y = -7;
    m_loader.GetTypePair(400, &x, &y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST_F(ResLoaderTest, ResLoader_PaletteShiftEntriesMustLieInsideTheRecord)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    const uint8_t* pHead = m_loader.GetBodyPartRecord(1981);
    ASSERT_NE(pHead, nullptr);
    EXPECT_EQ(pHead[4], 1);
    EXPECT_EQ(m_loader.GetBodyPartRecord(1982), nullptr);

    const uint8_t* p1 = m_loader.GetPalShift(1981, 1);
    const uint8_t* p2 = m_loader.GetPalShift(1981, 2);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    // Entries are numbered from 1: the first follows the 31-byte head directly and the second lies
    // 24 bytes further on.
    EXPECT_EQ(p1, pHead + 31);
    EXPECT_EQ(p2, pHead + 31 + 24);
    EXPECT_EQ(p1[0], 0xF6);  // -10
    // Byte 16 starts the fifth value of the entry, 0x123456, whose low byte comes first.
    EXPECT_EQ(p2[16], 0x56);  // 0x123456
    // Entry 3 would start at 31 + 2 * 24 = 79, the very end of the record. The largest number
    // makes sure that entry times 24 does not wrap in 32 bits and land inside again.
    for (int32_t lEntry : {0, -1, 3, 0x7FFFFFFF})
        EXPECT_EQ(m_loader.GetPalShift(1981, lEntry), nullptr) << lEntry;
}

TEST_F(ResLoaderTest, ResLoader_ShakeRowsReadAsZeros)
{
    // Rows 1 and 100 are the two ends of the range; 0 and 101 give null. No load is needed before
    // asking for a row.
    for (int32_t lRow : {1, 100}) {
        const SShakeRecord* p = m_loader.GetShakeRecord(lRow);
        ASSERT_NE(p, nullptr);
        for (int32_t v : p->lValues)
            EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(m_loader.GetShakeRecord(0), nullptr);
    EXPECT_EQ(m_loader.GetShakeRecord(101), nullptr);
}

TEST_F(ResLoaderTest, ResLoader_MagicParamsReadWithTheirDefaults)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    SMagicParamsLoop fire;
    CResLoader::ReadMagicParamsLoop(m_loader.m_pMagicRes->GetNode(91001), &fire);
    EXPECT_EQ(fire.lId, 91001);
    EXPECT_EQ(fire.lAnchor[0], 10);
    EXPECT_EQ(fire.lAnchor[1], 20);
    EXPECT_EQ(fire.lPalValue[2], 3);
    EXPECT_EQ(fire.lDelay, 45);
    EXPECT_EQ(fire.lLayerValue, 4);
    EXPECT_EQ(fire.lLoopIndex[1], 5);

    SMagicParamsLife plain;
    // A value set beforehand shows that the reader writes the default over it when the node lacks
    // the property, and does not just skip the field.
    plain.lDelay = 999;
    CResLoader::ReadMagicParamsLife(m_loader.GetMagicNode(91002), &plain);
    EXPECT_EQ(plain.lDelay, 30);
    EXPECT_EQ(plain.lLayerValue, 1);
    EXPECT_EQ(plain.lLife, -1);
    EXPECT_EQ(plain.lAnchor[0], 0);
}

TEST_F(ResLoaderTest, ResLoader_ViewMagicCountsLeadingAttackPointsFromOne)
{
    ASSERT_TRUE(m_loader.LoadAllData());
    SViewMagicParams view;
    CResLoader::ReadViewMagicParams(m_loader.GetStatusViewNode(7), &view);
    // Of 3, 1, 0, 5 only the values before the zero count. The file numbers attack points from 1
    // and the record from 0, so 3 and 1 become 2 and 0.
    EXPECT_EQ(view.lAttPtCount, 2);
    EXPECT_EQ(view.lAttPt[0], 2);
    EXPECT_EQ(view.lAttPt[1], 0);
    EXPECT_EQ(view.lDelay, 80);
    EXPECT_EQ(view.lOffset[1], -4);
    // The node has no LoopIndex, and -1 in both slots stands for that.
    EXPECT_EQ(view.lLoopIndex[0], -1);
    EXPECT_EQ(view.lNoShowFrame[1], -1);
    EXPECT_EQ(view.lDrawOrder, 1);
}

Bytes FrameSortBytes(const std::vector<SFrameSortEntry>& entries)
{
    return WriteFrameSortFile(entries);
}

// Each broken file is refused with its reason, by the parser and by the loader.
TEST_F(ResLoaderTest, ResLoader_BrokenFrameSortFilesAreRefused)
{
    // The layout behind the cuts below: 2 bytes of count and two heads of 5 make 12, entry 0 takes
    // 3, and entry 1 takes 6 for its rows and 8 for its row numbers.
    const Bytes good = FrameSortBytes({NoRows(), TwoRows()});
    SFrameSortEntry tooWide = TwoRows();
    tooWide.byParts = 23;
    // Two rows of 23 parts keep the file consistent in length, so the part count alone is wrong.
    tooWide.rows.assign(46, 0);
    SFrameSortEntry badPart = TwoRows();
    // 22 is the first number past the last body part, 21.
    badPart.rows[4] = 22;
    SFrameSortEntry badRow = TwoRows();
    badRow.rowNumbers[7] = 9;
    SFrameSortEntry noFrames = TwoRows();
    noFrames.byFrames = 0;
    // Without frames there are 2 * 2 * 0 row numbers, so the list is emptied to fit the head.
    noFrames.rowNumbers.clear();
    // The file is long enough for all 401 heads, so it is refused for its count and not for its
    // length. 401 is stored as 0x91, 0x01, low byte first.
    Bytes tooMany(2 + 5 * 401, 0);
    tooMany[0] = 401 & 0xFF;
    tooMany[1] = 401 >> 8;

    const struct {
        const char* szWhat;
        Bytes bytes;
        const char* szWhy;
    } cases[] = {
        {"empty", {}, "hold no entry count"},
        {"one byte", {1}, "hold no entry count"},
        {"no entries", {0, 0}, "entry count 0"},
        {"401 entries", tooMany, "entry count 401"},
        {"heads cut", Bytes(good.begin(), good.begin() + 8), "entry heads pass the end"},
        {"no-row block cut", Bytes(good.begin(), good.begin() + 12 + 2), "entry 0 passes the end"},
        {"rows cut", Bytes(good.begin(), good.begin() + 12 + 3 + 4), "entry 1 passes the end"},
        {"row numbers cut", Bytes(good.begin(), good.end() - 1), "entry 1 passes the end"},
        {"23 parts", FrameSortBytes({NoRows(), tooWide}), "entry 1 has 23 parts per row"},
        {"part 22", FrameSortBytes({badPart}), "entry 0 draws body part 22"},
        {"row 9 of 2", FrameSortBytes({NoRows(), badRow}), "entry 1 names order row 9 of 2"},
        {"rows without frames", FrameSortBytes({noFrames}), "entry 0 has rows but 2 directions and 0 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        CFrameSort sort;
        EXPECT_FALSE(sort.Parse(c.bytes));
        // A refused file leaves nothing behind, not even the entries that were read before the bad
        // one.
        EXPECT_EQ(sort.GetCount(), 0);
        EXPECT_EQ(ErrorCount(c.szWhy), 1);

        // The same bytes now go through the loader, with the log cleared so that the parser's line
        // above is not counted again.
        m_scriptFs.Add("FrameSort.Dat", c.bytes);
        m_log.errors.clear();
        EXPECT_FALSE(m_loader.LoadAllData());
        EXPECT_EQ(ErrorCount("script load failed[FameSort.Dat]"), 1);
    }

    CFrameSort sort;
    EXPECT_TRUE(sort.Parse(good));
    EXPECT_EQ(sort.GetCount(), 2);
    // Bytes past the last block are not the file's business.
    Bytes longer = good;
    longer.push_back(7);
    EXPECT_TRUE(sort.Parse(longer));
}

// Hand-edited nodes: a short list keeps the rest of its defaults, a long one stays in its slots,
// and attack points stop at eight.
TEST_F(ResLoaderTest, ResLoader_ViewMagicListsOutOfShapeKeepTheRecordWhole)
{
    // Each case sets one property and leaves the rest to their defaults. In the last one
    // 2147483647 becomes 2147483646, and the list ends at the negative value, where taking one off
    // would overflow.
    const struct {
        const char* szProp;
        int32_t lLoopIndex[2];
        int32_t lNoShowFrame[2];
        int32_t lAttPtCount;
        int32_t lLastAttPt;
    } cases[] = {
        {"LoopIndex = 4", {4, -1}, {-1, -1}, 0, 0},
        {"NoShowFrame = 1, 2, 3, 4, 5", {-1, -1}, {1, 2}, 0, 0},
        {"AttPtUse = 1, 2, 3, 4, 5, 6, 7, 8, 9", {-1, -1}, {-1, -1}, 8, 7},
        {"AttPtUse = 2147483647, -2147483648, 3", {-1, -1}, {-1, -1}, 1, 2147483646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szProp);
        const std::string strText = std::string("View #3 {\n    ") + c.szProp + "\n}\n";
        std::unique_ptr<kx::CResScript> pScript(
            kx::CResScript::Parse(strText.data(), strText.size(), "StatusView.res", nullptr));
        ASSERT_NE(pScript, nullptr);
        SViewMagicParams view;
        CResLoader::ReadViewMagicParams(pScript->GetNode(3), &view);
        EXPECT_EQ(view.lLoopIndex[0], c.lLoopIndex[0]);
        EXPECT_EQ(view.lLoopIndex[1], c.lLoopIndex[1]);
        EXPECT_EQ(view.lNoShowFrame[0], c.lNoShowFrame[0]);
        EXPECT_EQ(view.lNoShowFrame[1], c.lNoShowFrame[1]);
        EXPECT_EQ(view.lAttPtCount, c.lAttPtCount);
        // With no attack points the index would be -1, so the last one is checked only when there
        // is one.
        if (c.lAttPtCount > 0) {
            EXPECT_EQ(view.lAttPt[c.lAttPtCount - 1], c.lLastAttPt);
        }
    }
}

// The node searches walk depth first: the node itself, then each child's subtree in order,
// so a deep match in an early child wins over a shallow one in a later child.
TEST_F(ResLoaderTest, ResLoader_NodeSearchesGoDepthFirst)
{
    // The names and ids repeat at different depths on purpose. Target is found as 9 although 8
    // lies directly under the root, because the whole subtree of A is walked first.
    const std::string strText =
        "A #1 {\n"
        "    Deep #7 {\n"
        "        Target #9 {\n"
        "        }\n"
        "    }\n"
        "}\n"
        "Target #8 {\n"
        "    Deep #7 {\n"
        "    }\n"
        "}\n"
        "Targets #10 {\n"
        "}\n";
    std::unique_ptr<kx::CResScript> pScript(kx::CResScript::Parse(strText.data(), strText.size(), "t.res", nullptr));
    ASSERT_NE(pScript, nullptr);
    IResNode* pRoot = pScript->GetRoot();

    // Names must match in full and in case: Targ is no prefix match for Target, and target is not
    // found at all.
    const struct {
        const char* szName;
        int32_t lFoundId;  // -1: none
    } byName[] = {
        {"Target", 9}, {"Targets", 10}, {"Deep", 7}, {"Targ", -1}, {"target", -1}, {"", -1},
    };
    for (const auto& c : byName) {
        SCOPED_TRACE(c.szName);
        IResNode* pFound = CResLoader::FindNodeByName(pRoot, c.szName);
        EXPECT_EQ(pFound ? pFound->GetID() : -1, c.lFoundId);
    }
    EXPECT_EQ(CResLoader::FindNodeByName(pRoot, nullptr), nullptr);

    // By id: the first in depth-first order, the one under A, not the shallower one under 8.
    IResNode* pDeep = CResLoader::FindNodeById(pRoot, 7);
    ASSERT_NE(pDeep, nullptr);
    EXPECT_EQ(pDeep, CResLoader::FindNodeByName(pRoot, "Deep"));
    // The Deep under A has a child and the one under 8 has none, so the child count tells which of
    // the two was found.
    EXPECT_EQ(pDeep->GetChildCount(), 1);
    IResNode* pTarget = CResLoader::FindNodeById(pRoot, 8);
    ASSERT_NE(pTarget, nullptr);
    EXPECT_STREQ(pTarget->GetName(), "Target");
    // A search from a node stays inside it and may answer with the node itself.
    EXPECT_EQ(CResLoader::FindNodeById(pTarget, 8), pTarget);
    // Node 9 lies under A, outside the subtree of 8, so the search must not climb up or move on to
    // siblings.
    EXPECT_EQ(CResLoader::FindNodeById(pTarget, 9), nullptr);
    EXPECT_EQ(CResLoader::FindNodeById(pRoot, 11), nullptr);
    EXPECT_EQ(CResLoader::FindNodeById(nullptr, 7), nullptr);
}

TEST_F(ResLoaderTest, ResLoader_ItemQueriesListTheItemsARecordHolds)
{
    // The table is replaced before the load. Its second item has no data but still counts as an
    // item.
    m_resMgr.AddTable("BodyPart.rcf", {Item(1981, Bytes(31, 0), {Item(0, {10}), Item(0, {}), Item(0, {30, 31})})});
    ASSERT_TRUE(m_loader.LoadAllData());

    const uint8_t* items[8] = {};
    // Every item asked for, fewer, none, and a record that is not there.
    const struct {
        // The result is the smaller of the number asked for and the number held. A count of -1 is
        // treated as none, so the array is not written.
        int32_t lId;
        int nCount;
        int nFound;
    } cases[] = {{1981, 8, 3}, {1981, 2, 2}, {1981, 0, 0}, {1981, -1, 0}, {1982, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lId << " of " << c.nCount);
        EXPECT_EQ(m_loader.GetBodyPartItems(c.lId, c.nCount, items), c.nFound);
    }
    ASSERT_EQ(m_loader.GetBodyPartItems(1981, 8, items), 3);
    EXPECT_EQ(items[0][0], 10);
    // The third item keeps its place behind the empty one; the second is not read, since it has no
    // bytes.
    EXPECT_EQ(items[2][1], 31);

    // A look's items are its body parts.
    ASSERT_EQ(m_loader.GetCreatureItems(LOOK, 8, items), 5);
    // The first byte of each item is the body part's index, and the items come in the order of the
    // record: 2, 5, 7, 8, 9.
    EXPECT_EQ(items[0][0], 2);
    EXPECT_EQ(items[4][0], 9);
    EXPECT_EQ(m_loader.GetCreatureItems(LOOK, 3, items), 3);
    EXPECT_EQ(m_loader.GetCreatureItems(12345, 8, items), 0);
    // Without an array to fill the answer is 0, even for a look that has items.
    EXPECT_EQ(m_loader.GetCreatureItems(LOOK, 8, nullptr), 0);
}

}  // namespace
