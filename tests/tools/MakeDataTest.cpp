// The display data made from data/display/, read back through the game's own readers.
#include "tools/MakeDataGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/AniGroup.h"
#include "display/FrameSort.h"
#include "display/Palette.h"
#include "display/Pic.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/FileRead.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The looks that PreloadedLooksNameTheirLookTypeAndLoadableParts follows. Each needs its own
// record in Creature.rcf, since a missing one ends that test at once.
const int kLooks[] = {10665, 1981, 1999};
// Part numbers as they stand in the first byte of a look's child record and again in the draw
// order that CFrameSort returns, so both tests can use the same constants.
constexpr int kBodyIndex = 3, kWeaponIndex = 12;

// Copies the bytes instead of casting the pointer, because a field may start at an unaligned
// offset. It checks no bounds: four bytes from nAt on must exist, which is why callers compare the
// record size first.
int32_t I32(const uint8_t* p, int nAt)
{
    int32_t v;
    std::memcpy(&v, p + nAt, sizeof v);
    return v;
}

// Maps each regular file's path below root to its content. The paths are relative and use forward
// slashes, so two trees under different roots compare by name, and a key such as
// "Common/Blood.TGA" works on every platform. Folders themselves leave no entry.
std::map<std::string, std::string> ReadTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& de : fs::recursive_directory_iterator(root))
        if (de.is_regular_file())
            files[fs::relative(de.path(), root).generic_string()] = test::ReadHostText(de.path());
    return files;
}

std::string Description() { return (fs::path(test::SourceFolder()) / "data" / "display").string(); }

// The part and look entries of the description, as the generator reads them.
using Keys = std::vector<std::pair<std::string, std::string>>;
// Indexes the entries by kind and then id; a later entry with the same kind and id replaces the
// earlier one. The keys stay a list of pairs, not a map, because tint, shift and part can occur
// several times in one entry and their order counts. A failed read marks the test as failed but
// still returns what was read.
std::map<std::string, std::map<int, Keys>> DescribedEntries()
{
    std::vector<tools::SDescEntry> read;
    std::string strError;
    EXPECT_TRUE(tools::ReadDisplayDescription(Description(), read, strError)) << strError;
    std::map<std::string, std::map<int, Keys>> entries;
    for (const tools::SDescEntry& e : read)
        if (e.strKind == "part" || e.strKind == "look")
            entries[e.strKind][e.nId] = e.keys;
    return entries;
}

// Base 0 lets strtol take hexadecimal as well as decimal, so "0x10,5" gives {16, 5}. An item that
// is not a number becomes 0, and an empty string gives an empty list, which callers catch by
// checking the size.
std::vector<long> Numbers(const std::string& str, char cSep = ',')
{
    std::vector<long> v;
    std::stringstream ss(str);
    for (std::string item; std::getline(ss, item, cSep);)
        v.push_back(std::strtol(item.c_str(), nullptr, 0));
    return v;
}

// Returns the first match, so for a repeated key only the first value is seen; the tint and shift
// loops walk the list themselves for that reason. An absent key and one with an empty value both
// give "".
std::string KeyOf(const Keys& keys, const std::string& strKey)
{
    for (const auto& kv : keys)
        if (kv.first == strKey)
            return kv.second;
    return "";
}

// The display data the build made from the same description, read where the build left it.
fs::path Made() { return test::GeneratedFolder(); }

// Opens the made data for a test: the resource manager in SetUp, each sprite pack when Pack first
// asks for it. Ownership lies with the kx::CEngineObject pointers, while the interface pointers
// the tests call are borrowed and must not be used after TearDown.
class MakeDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_log is a member of the fixture, so the global pointer stays valid through the test
        // body and TearDown.
        g_pLog = &m_log;
        // One call hands back two pointers: the returned object is the one to delete, and
        // m_pResMgr is the interface to call.
        kx::CEngineObject* pObj = kx::NewResMgr((Made() / "Script").string().c_str(), false, &m_log, &m_pResMgr);
        ASSERT_NE(pObj, nullptr);
        m_pResMgrObject.reset(pObj);
    }
    void TearDown() override
    {
        // Deletes the packs, then the resource manager. The globals are cleared last, so g_pLog is
        // still set while these objects are being destroyed.
        for (auto& kv : m_fileSystems)
            delete kv.second;
        m_pResMgrObject.reset();
        ClearEngineGlobals();
    }

    // Opens a pack on first use and returns the same interface afterwards, so loops can call it
    // for every sprite. The result is stored even when the open yields null, so a failed pack is
    // not tried again.
    IFileSystem* Pack(const std::string& strPack)
    {
        auto it = m_fsOf.find(strPack);
        if (it != m_fsOf.end())
            return it->second;
        IFileSystem* pFs = nullptr;
        kx::CEngineObject* pObj = kx::NewFileSystem((Made() / strPack).string().c_str(), false, &m_log, &pFs);
        m_fileSystems[strPack] = pObj;
        return m_fsOf[strPack] = pFs;
    }
    IResTable* Table(const char* szName)
    {
        // An ASSERT cannot be used in a function that returns a value, so a missing table is only
        // recorded here and null goes back to the caller, which has to stop by itself before using
        // it. Script works the same way.
        IResTable* p = m_pResMgr->OpenResTable(szName);
        EXPECT_NE(p, nullptr) << szName;
        return p;
    }
    IResScript* Script(const char* szName)
    {
        IResScript* p = m_pResMgr->OpenResScript(szName, 0, "wxyz");
        EXPECT_NE(p, nullptr) << szName;
        return p;
    }
    // The look-type records: the children of record 0's first child.
    std::vector<const uint8_t*> LookTypes(IResTable* pCreature)
    {
        // The position in this list is the look type's number: a look's first four bytes and the
        // entries of FrameSort.Dat both index by it, so the order of the children must be kept.
        std::vector<const uint8_t*> types;
        RESHANDLE hList = pCreature->GetChild(pCreature->Find(0), 0);
        for (int i = 0; i < pCreature->GetChildCount(hList); ++i) {
            RESHANDLE h = pCreature->GetChild(hList, i);
            EXPECT_EQ(pCreature->GetSize(h), LookTypeOffset::SIZE) << "look type " << i;
            types.push_back(pCreature->GetData(h));
        }
        return types;
    }

    // Declared before m_pResMgrObject and therefore destroyed after it, as the manager was given
    // this log's address.
    test::CaptureLog m_log;
    IResMgr* m_pResMgr = nullptr;
    std::unique_ptr<kx::CEngineObject> m_pResMgrObject;
    // Owns the pack objects through raw pointers, which TearDown deletes. m_fsOf holds the
    // matching interfaces under the same pack names and owns nothing.
    std::map<std::string, kx::CEngineObject*> m_fileSystems;
    std::map<std::string, IFileSystem*> m_fsOf;
};

}  // namespace

// Derives the sprite layout from the part's action flags. The actions present, in ascending order,
// take eight groups each, so group = 8 * position + direction. With actions 0, 1 and 2 there are
// 24 groups, and action 2 fills groups 16 to 23 with 3 frames each.
TEST_F(MakeDataTest, BodyPartGroupsHoldTheirActionsAscendingInEightDirections)
{
    // idle 4, hurt 3, death 6, walk 8, attack 6 frames; the heroes' ready stance 4; their cast and
    // shoot, the spitter's spit and the monsters' idle variant 6
    const std::map<int, int> framesOf = {{0, 4}, {1, 4}, {2, 3}, {3, 6}, {4, 8}, {8, 6}, {9, 6}, {10, 6}, {18, 6}};
    IResTable* pParts = Table("BodyPart.rcf");
    ASSERT_NE(pParts, nullptr);
    ASSERT_GE(pParts->GetRecordCount(), 9);
    for (int r = 0; r < pParts->GetRecordCount(); ++r) {
        RESHANDLE h = pParts->GetRecord(r);
        uint32_t id = pParts->GetId(h);
        SCOPED_TRACE("part " + std::to_string(id));
        ASSERT_LT(id, 100000u);
        int nSize = pParts->GetSize(h);
        // A record starts with one flag byte per action, and the palette shifts follow. The size
        // is checked before pMap is read, so the flag loop stays inside the record.
        ASSERT_GE(nSize, CREATURE_ACTIONS);
        EXPECT_EQ((nSize - CREATURE_ACTIONS) % 24, 0) << "palette shifts are 24 bytes each";
        const uint8_t* pMap = pParts->GetData(h);
        std::vector<int> actions;
        for (int a = 0; a < CREATURE_ACTIONS; ++a)
            if (pMap[a] == 1)
                actions.push_back(a);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.front(), 0) << "every part can stand";

        CAniGroup group;
        // The key passed to Load is the part id plus RESKEY_ACTOR, so it has to change together
        // with the file name.
        ASSERT_TRUE(group.Load(Pack("VThing"), (std::to_string(id) + ".msp").c_str(), id + RESKEY_ACTOR));
        ASSERT_EQ(group.GetGroupCount(), static_cast<int32_t>(8 * actions.size()));
        for (size_t k = 0; k < actions.size(); ++k)
            for (int d = 0; d < 8; ++d) {
                int g = static_cast<int>(8 * k) + d;
                // at() throws for an action that framesOf does not list, so data with a new action
                // fails here until its frame count is added to the map.
                EXPECT_EQ(group.GetGroupFrameCount(g), framesOf.at(actions[k])) << "action " << actions[k] << " dir " << d;
            }
        // The index one past the last group must answer 0 frames.
        EXPECT_EQ(group.GetGroupFrameCount(group.GetGroupCount()), 0);
    }
}

// Follows each look from its record to its look type, and through its children to the part records
// and sprite files. The flags of the look type then decide which actions every part must be able
// to play.
TEST_F(MakeDataTest, PreloadedLooksNameTheirLookTypeAndLoadableParts)
{
    IResTable* pCreature = Table("Creature.rcf");
    IResTable* pParts = Table("BodyPart.rcf");
    IResScript* pMagic = Script("magic.res");
    ASSERT_TRUE(pCreature && pParts && pMagic);
    std::vector<const uint8_t*> types = LookTypes(pCreature);
    ASSERT_GE(types.size(), 3u);
    for (int lookId : kLooks) {
        SCOPED_TRACE("look " + std::to_string(lookId));
        RESHANDLE hLook = pCreature->Find(static_cast<uint32_t>(lookId));
        ASSERT_NE(hLook, nullptr);
        ASSERT_GE(pCreature->GetSize(hLook), 4);
        // The first four bytes of a look are the number of its look type. Both ends of the range
        // are checked before it indexes types.
        int32_t type = I32(pCreature->GetData(hLook), 0);
        ASSERT_GE(type, 0);
        ASSERT_LT(type, static_cast<int32_t>(types.size()));
        const uint8_t* t = types[static_cast<size_t>(type)];

        std::set<int> indexes;
        for (int i = 0; i < pCreature->GetChildCount(hLook); ++i) {
            // A child of a look holds the part index in its first byte. Its own first child names
            // the resource: four bytes of part id, then at most two more bytes.
            RESHANDLE hPart = pCreature->GetChild(hLook, i);
            ASSERT_GE(pCreature->GetSize(hPart), 1);
            int index = pCreature->GetData(hPart)[0];
            ASSERT_LT(index, MAX_BODY_PARTS);
            indexes.insert(index);
            RESHANDLE hRes = pCreature->GetChild(hPart, 0);
            ASSERT_NE(hRes, nullptr);
            ASSERT_GE(pCreature->GetSize(hRes), 4);
            ASSERT_LE(pCreature->GetSize(hRes), 6);
            int32_t res = I32(pCreature->GetData(hRes), 0);
            RESHANDLE hBody = pParts->Find(static_cast<uint32_t>(res));
            ASSERT_NE(hBody, nullptr) << "part " << res;
            // With exactly five bytes, a last byte up to 15 is the number of a palette shift,
            // counted from 1. Shift 2 needs CREATURE_ACTIONS + 48 bytes in the part record. Larger
            // values and other record sizes are not treated as a shift here.
            if (pCreature->GetSize(hRes) == 5 && pCreature->GetData(hRes)[4] <= 15) {
                int shift = pCreature->GetData(hRes)[4];
                EXPECT_GE(pParts->GetSize(hBody), CREATURE_ACTIONS + 24 * shift) << "palette shift " << shift;
            }
            // Every action the look type may play is in the part's sprites.
            for (int a = 0; a < CREATURE_ACTIONS; ++a)
                if (t[LookTypeOffset::ACTION_FLAGS + a]) {
                    EXPECT_EQ(pParts->GetData(hBody)[a], 1) << "action " << a << " of part " << res;
                }
            EXPECT_TRUE(Pack("VThing")->Exists((std::to_string(res) + ".msp").c_str()));
        }
        EXPECT_TRUE(indexes.count(kBodyIndex)) << "the body gives the frame count";

        // The numbers the views play with.
        EXPECT_GT(I32(t, LookTypeOffset::HEIGHT), I32(t, LookTypeOffset::HALF_HEIGHT));
        EXPECT_GT(I32(t, LookTypeOffset::HALF_HEIGHT), 0);
        float fStep;
        std::memcpy(&fStep, t + LookTypeOffset::STEP_UNIT, sizeof fStep);
        EXPECT_GT(fStep, 0.0f);
        EXPECT_LE(fStep, 32.0f);
        for (int a = 0; a < CREATURE_ACTIONS; ++a) {
            if (!t[LookTypeOffset::ACTION_FLAGS + a])
                continue;
            // An action finds its frame period through a column byte. There are nine four-byte
            // periods, so column 3 reads at PERIODS + 12, and a column of 9 or more would read
            // beyond them; hence the ASSERT.
            int col = t[LookTypeOffset::ACTION_COLUMNS + a];
            ASSERT_LT(col, 9);
            EXPECT_GT(I32(t, LookTypeOffset::PERIODS + 4 * col), 0) << "action " << a << " has a frame period";
        }
        int nDirs = 0;
        // Counts the directions whose entry is not zero; all eight must be in use.
        for (int d = 0; d < 8; ++d)
            nDirs += I32(t, LookTypeOffset::DIRECTIONS + 4 * d) != 0;
        EXPECT_EQ(nDirs, 8);
        int32_t death = I32(t, LookTypeOffset::DEATH_EFFECT);
        // Zero or less is accepted without a lookup. A positive number is added to 92000, so death
        // effect 1 must exist as node 92001 in magic.res.
        if (death > 0) {
            EXPECT_NE(pMagic->GetNode(92000 + death), nullptr) << "death effect " << death;
        }
        int32_t shadow = I32(t, LookTypeOffset::SHADOW);
        EXPECT_GE(shadow, 1);
        EXPECT_LE(shadow, 4);
    }
}

TEST_F(MakeDataTest, FrameSortHasAnEntryPerLookTypeAndPutsTheWeaponBehindWhenFacingAway)
{
    IResTable* pCreature = Table("Creature.rcf");
    ASSERT_NE(pCreature, nullptr);
    std::vector<const uint8_t*> types = LookTypes(pCreature);
    std::map<std::string, std::string> files = ReadTree(Made() / "Script");
    // operator[] gives an empty string when the file is absent, so the size check below also
    // covers a missing FrameSort.Dat.
    const std::string& bytes = files["FrameSort.Dat"];
    ASSERT_GE(bytes.size(), 2u);
    // The count is stored low byte first, so the bytes 4, 0 mean four entries. The casts keep
    // bytes above 127 from turning negative.
    size_t n = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
    ASSERT_EQ(n, types.size());
    // The file is the two-byte count, then one five-byte head per look type, then the blocks whose
    // sizes follow from the heads.
    size_t nExpected = 2 + 5 * n;
    for (size_t i = 0; i < n; ++i) {
        const auto* h = reinterpret_cast<const uint8_t*>(bytes.data()) + 2 + 5 * i;
        // The first three head bytes multiply to the size of the main block, and a non-zero fifth
        // byte adds a block of fifth times fourth. A head of 2, 3, 8, 5, 4 stands for 48 + 20 = 68
        // bytes.
        nExpected += (h[4] ? static_cast<size_t>(h[4]) * h[3] : 0) + static_cast<size_t>(h[0]) * h[1] * h[2];
    }
    EXPECT_EQ(bytes.size(), nExpected) << "heads and blocks account for every byte";

    CFrameSort sort;
    ASSERT_TRUE(sort.Parse({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) << m_log.errors.size();
    for (size_t type = 0; type < types.size(); ++type) {
        SCOPED_TRACE("look type " + std::to_string(type));
        const SFrameSortEntry* e = sort.GetEntry(static_cast<int>(type));
        ASSERT_NE(e, nullptr);
        ASSERT_GT(e->byRows, 0);
        ASSERT_EQ(e->byDirections, 8);
        for (int a = 0; a < CREATURE_ACTIONS; ++a)
            if (types[type][LookTypeOffset::ACTION_FLAGS + a]) {
                EXPECT_LT(a, e->byActions) << "action " << a << " would draw the body alone";
            }
        // Finds where a part comes in the draw order for a direction, or -1 when the order does
        // not contain it.
        auto position = [&](int nDir, int nPart) {
            uint8_t order[FRAMESORT_MAX_PARTS];
            int count = sort.GetOrder(order, static_cast<int>(type), e->byFrames - 1, 0, nDir);
            for (int i = 0; i < count; ++i)
                if (order[i] == nPart)
                    return i;
            return -1;
        };
        for (int d = 0; d < 8; ++d) {
            // Both parts must be present before their places are compared: a missing weapon would
            // give -1, which is lower than any place and would pass as lying behind the body.
            ASSERT_GE(position(d, kBodyIndex), 0);
            ASSERT_GE(position(d, kWeaponIndex), 0);
        }
        // An earlier place in the order means drawn first, and so covered by what follows.
        // Direction 0 faces away and direction 4 faces the viewer.
        EXPECT_LT(position(0, kWeaponIndex), position(0, kBodyIndex)) << "facing away";
        EXPECT_GT(position(4, kWeaponIndex), position(4, kBodyIndex)) << "facing the viewer";
    }
}

// Has three steps: tinted parts against a palette recomputed from their untinted base, the shift
// numbers of looks against the stored shift records, and finally the colours one boss ends up
// with.
TEST_F(MakeDataTest, TintsAreBakedIntoPalettesAndShiftLooksNameTheRecordsAsked)
{
    auto described = DescribedEntries();
    std::map<int, Keys>& parts = described["part"];
    int nTinted = 0;
    for (const auto& [id, keys] : parts) {
        if (KeyOf(keys, "tint").empty())
            continue;
        SCOPED_TRACE("part " + std::to_string(id));
        ++nTinted;
        // The base: the same piece of the same figure, untinted.
        int nBase = 0;
        // The map is ordered by id, so the lowest untinted part with the same figure and piece
        // becomes the base. Once nBase is set, later matches no longer replace it.
        for (const auto& [other, otherKeys] : parts)
            if (!nBase && KeyOf(otherKeys, "tint").empty() && KeyOf(otherKeys, "figure") == KeyOf(keys, "figure") &&
                KeyOf(otherKeys, "piece") == KeyOf(keys, "piece"))
                nBase = other;
        ASSERT_NE(nBase, 0);
        CAniGroup tinted, base;
        ASSERT_TRUE(tinted.Load(Pack("VThing"), (std::to_string(id) + ".msp").c_str(), id + RESKEY_ACTOR));
        ASSERT_TRUE(base.Load(Pack("VThing"), (std::to_string(nBase) + ".msp").c_str(), nBase + RESKEY_ACTOR));
        ASSERT_EQ(tinted.GetColorCount(), 256);
        EXPECT_EQ(tinted.GetGroupCount(), base.GetGroupCount());
        CPalette expected;
        expected.SetColors(base.GetPalette(), 255);  // 255 is the colour key
        // Applies the tints in the order they are described. A tint has six numbers: the fourth is
        // a flag, and the fifth is the word of a 16-bit colour.
        for (const auto& [key, value] : keys)
            if (key == "tint") {
                std::vector<long> v = Numbers(value);
                ASSERT_EQ(v.size(), 6u);
                expected.ShiftHSL(v[0], v[1], v[2], v[3] != 0, CColor16(static_cast<uint32_t>(v[4])), v[5]);
            }
        int nChanged = 0;
        for (int i = 0; i < 255; ++i) {
            EXPECT_EQ(tinted.GetPalette()[i].GetWord(), expected.GetPalette(0)[i].GetWord()) << "entry " << i;
            // Counts the entries that differ from the base. Without this count, a tint that alters
            // nothing would match its expected palette and pass unnoticed.
            nChanged += !(tinted.GetPalette()[i] == base.GetPalette()[i]);
        }
        EXPECT_GT(nChanged, 0);
        // The colour key entry was left out of the comparison above and has to be the same in both
        // palettes, whatever the tint does.
        EXPECT_EQ(tinted.GetPalette()[255].GetWord(), base.GetPalette()[255].GetWord());
    }
    EXPECT_GT(nTinted, 0);

    // Every shift number a look gives a part is that part's record of the description, counting
    // the shifts it takes from another part first (and that part's from the one it names).
    std::function<std::vector<std::vector<long>>(int)> shiftsOf = [&](int nPart) {
        std::vector<std::vector<long>> list;
        // Inherited shifts come first and so take the low numbers: if part 9 has three shifts, a
        // part with shifts=9 numbers its own from 4. The function calls itself, so the chain of
        // parts has to end. An unknown part gives an empty list, which the range check on nShift
        // then rejects.
        if (std::string from = KeyOf(parts[nPart], "shifts"); !from.empty())
            list = shiftsOf(std::stoi(from));
        for (const auto& [key, value] : parts[nPart])
            if (key == "shift")
                list.push_back(Numbers(value));
        return list;
    };
    IResTable* pParts = Table("BodyPart.rcf");
    IResTable* pCreature = Table("Creature.rcf");
    ASSERT_TRUE(pParts && pCreature);
    int nShifted = 0;
    for (const auto& [look, keys] : described["look"])
        for (const auto& [key, value] : keys) {
            // The value of a part key is split at colons, and the shift is its last number.
            // "3:5:2" asks for shift 2 of part 5; "3:5" has none, and "3:5:20" is skipped because
            // a third and last number above 15 is not a shift.
            std::vector<long> v = Numbers(value, ':');
            if (key != "part" || v.size() < 3 || (v.size() == 3 && v[2] > 15))
                continue;
            SCOPED_TRACE("look " + std::to_string(look) + " part " + value);
            const long nShift = v.back();
            const std::vector<std::vector<long>> list = shiftsOf(static_cast<int>(v[1]));
            // Shifts are counted from 1, while list and the stored records count from 0, hence the
            // nShift - 1 below.
            ASSERT_GE(nShift, 1);
            ASSERT_LE(nShift, static_cast<long>(list.size()));
            RESHANDLE h = pParts->Find(static_cast<uint32_t>(v[1]));
            ASSERT_NE(h, nullptr);
            ASSERT_GE(pParts->GetSize(h), CREATURE_ACTIONS + 24 * static_cast<int>(nShift));
            // A shift is stored as six four-byte integers in the order of the description. For
            // shift 2, value 1 lies 24 + 4 = 28 bytes behind the action flags.
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(I32(pParts->GetData(h), CREATURE_ACTIONS + 24 * (static_cast<int>(nShift) - 1) + 4 * k),
                          list[static_cast<size_t>(nShift - 1)][static_cast<size_t>(k)])
                    << "value " << k;
            ++nShifted;
        }
    // Guards against passing without having compared anything, as would happen if no look asked
    // for a shift.
    EXPECT_GT(nShifted, 0);

    // The boss's shift turns the beast's hide dark red.
    RESHANDLE hBoss = pCreature->Find(1987);
    ASSERT_NE(hBoss, nullptr);
    RESHANDLE hRes = pCreature->GetChild(pCreature->GetChild(hBoss, 0), 0);
    // Exactly five bytes: the part id and the shift number read just below.
    ASSERT_EQ(pCreature->GetSize(hRes), 5);
    const int32_t lPart = I32(pCreature->GetData(hRes), 0);
    const int nShift = pCreature->GetData(hRes)[4];
    CAniGroup beast;
    ASSERT_TRUE(beast.Load(Pack("VThing"), (std::to_string(lPart) + ".msp").c_str(), lPart + RESKEY_ACTOR));
    // Goes to the stored shift record of the part. Its six integers are then passed to ShiftHSL in
    // stored order, the way the game data holds them and not as the description spells them.
    const uint8_t* pShift = pParts->GetData(pParts->Find(static_cast<uint32_t>(lPart))) + CREATURE_ACTIONS + 24 * (nShift - 1);
    CPalette boss;
    boss.SetColors(beast.GetPalette(), 255);
    boss.ShiftHSL(I32(pShift, 0), I32(pShift, 4), I32(pShift, 8), I32(pShift, 12) != 0,
                  CColor16(static_cast<uint32_t>(I32(pShift, 16))), I32(pShift, 20));
    int nRed = 0, nLight = 0, nLightBefore = 0;
    for (int i = 0; i < 255; ++i) {
        // Entries the shift leaves alone say nothing about its effect, so only changed ones count
        // towards hue and lightness.
        if (boss.GetPalette(0)[i] == beast.GetPalette()[i])
            continue;
        int32_t h, sat, l, h0, s0, l0;
        boss.GetPalette(0)[i].ToHSL(h, sat, l);
        beast.GetPalette()[i].ToHSL(h0, s0, l0);
        nLight += l;
        nLightBefore += l0;
        // Below that the 16-bit colours are too coarse to hold a hue.
        if (l >= 40) {
            // Hue is an angle, and red lies on both sides of 0, so the accepted range wraps
            // around: 350 and 20 pass, 120 fails.
            EXPECT_TRUE(h <= 45 || h >= 315) << "entry " << i << " hue " << h;
            ++nRed;
        }
    }
    EXPECT_GT(nRed, 0);
    // Both sums run over the same changed entries, so comparing the totals is the same as
    // comparing the averages.
    EXPECT_LT(nLight, nLightBefore) << "darker";
}

// Goes from the records to the files: every row of bmp.rcf and ani.rcf and every child of the root
// of magic.res must have a sprite that loads. A sprite file without a record is not noticed here.
TEST_F(MakeDataTest, MapRecordsAndMagicNodesHaveTheirSpritesAndSizes)
{
    IResTable* pBmp = Table("bmp.rcf");
    IResTable* pAni = Table("ani.rcf");
    ASSERT_TRUE(pBmp && pAni);
    ASSERT_GT(pBmp->GetRecordCount(), 0);
    ASSERT_GT(pAni->GetRecordCount(), 0);
    EXPECT_TRUE(pAni->Find(1)) << "the UI animation of the item controls";
    // Map and window pictures share the table: the map's are 6001-6999, the goods icons are
    // window pictures by their goods ids.
    std::set<uint32_t> mapIds;
    for (int r = 0; r < pBmp->GetRecordCount(); ++r) {
        RESHANDLE h = pBmp->GetRecord(r);
        uint32_t id = pBmp->GetId(h);
        ASSERT_EQ(pBmp->GetSize(h), static_cast<int>(sizeof(SBmpRecord))) << id;
        const bool bMap = id >= 6001 && id <= 6999;
        if (bMap)
            mapIds.insert(id);
        CPic pic;
        // Pictures are loaded with the bare id as key, unlike the animations below, which add a
        // RESKEY value.
        ASSERT_TRUE(pic.Load(Pack(bMap ? "VStatic" : "VStaticUI"), (std::to_string(id) + ".sfp").c_str(), id)) << id;
        // The ground point lies on the picture.
        int32_t ax = I32(pBmp->GetData(h), 0), ay = I32(pBmp->GetData(h), 4);
        // The vertical limit includes the height itself, so the ground point may sit just under
        // the last row. For a picture of 40 by 60, x may be 0 to 39 and y 0 to 60.
        EXPECT_TRUE(ax >= 0 && ax < pic.GetWidth() && ay >= 0 && ay <= pic.GetHeight()) << id;
    }
    EXPECT_EQ(mapIds, (std::set<uint32_t>{6001, 6002, 6003, 6004, 6005, 6006}))
        << "tree, rock, bush, house, fence, reeds";
    for (int r = 0; r < pAni->GetRecordCount(); ++r) {
        RESHANDLE h = pAni->GetRecord(r);
        uint32_t id = pAni->GetId(h);
        ASSERT_EQ(pAni->GetSize(h), static_cast<int>(sizeof(SAniRecord))) << id;
        EXPECT_GT(I32(pAni->GetData(h), 0), 0) << "frame delay of " << id;
        // Map and UI animations share the table; the ids tell them apart.
        const std::string strFile = std::to_string(id) + ".mfp";
        // An id without a file in VAnimation is taken for a UI animation. One that is in neither
        // pack therefore also ends up here and fails when it is loaded from VAniUI.
        const bool bUI = !std::filesystem::exists(Made() / "VAnimation" / strFile);
        CAni ani;
        ASSERT_TRUE(ani.Load(Pack(bUI ? "VAniUI" : "VAnimation"), strFile.c_str(),
                             id + (bUI ? RESKEY_ANI_UI : RESKEY_ANI), 0))
            << id;
        EXPECT_GT(ani.GetFrameCount(), 1) << id;
    }

    IResScript* pMagic = Script("magic.res");
    ASSERT_NE(pMagic, nullptr);
    for (int id : {91001, 91002, 91003, 91004, 90014, 90015, 90018, 92001, 90021})
        EXPECT_NE(pMagic->GetNode(id), nullptr) << id;
    IResNode* pRoot = pMagic->GetRoot();
    int lastShadowWidth = 0;
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        int id = pNode->GetID();
        // A variant record plays the sprite of the magic in its id's high part.
        const int nSprite = id >= 100000 ? id / 100000 : id;
        CAni ani;
        // For the variant 70000001 the division by 100000 gives 700, so both the file name and the
        // key are those of magic 700.
        ASSERT_TRUE(ani.Load(Pack("VMagic"), (std::to_string(nSprite) + ".mfp").c_str(), nSprite + RESKEY_MAGIC, 1)) << id;
        int anchor[2] = {-1, -1};
        EXPECT_EQ(pNode->GetIntArray("Anchor", anchor, 2), 2) << id;
        // The widths are compared in the order the nodes stand in the script, so the shadow nodes
        // have to be listed from the smallest kind to the largest.
        if (id > 91000 && id <= 91004) {
            EXPECT_EQ(ani.GetFrameCount(), 1) << "a shadow is one picture";
            EXPECT_GT(ani.GetFrameWidth(0), lastShadowWidth) << "shadows grow with their kind";
            lastShadowWidth = ani.GetFrameWidth(0);
        }
    }
    ASSERT_NE(Script("StatusView.res"), nullptr);

    std::map<std::string, std::string> ui = ReadTree(Made() / "UI");
    for (const char* szName : {"Common/BloodBack.TGA", "Common/Blood.TGA"}) {
        const std::string& tga = ui[szName];
        ASSERT_GT(tga.size(), 18u) << szName;
        // A TGA header is 18 bytes long. Byte 2 is the image type, where 2 means uncompressed true
        // colour, and byte 16 is the number of bits per pixel.
        EXPECT_EQ(tga[2], 2) << szName;
        EXPECT_EQ(tga[16], 32) << szName;
    }
}

// The magics of pick-ups and hazards, by id: frame count and the loop the game relies on.
TEST_F(MakeDataTest, PickupAndTrapMagicsHaveTheirFramesAndLoops)
{
    struct Case {
        int nId, nFrames;
        int nLoop[2];  // LoopIndex, 0, 0 when the node has none
    };
    // Loop pairs count frames from 1, and the second number is one past the end: with 8 frames,
    // {1, 9} covers all of them and {6, 9} the last three.
    const Case cases[] = {
        {700, 8, {1, 9}},  // the energy element and the trap glyphs loop all their frames
        {90014, 8, {6, 9}},  // the chest holds its open lid
        {90015, 12, {0, 0}}, {90020, 7, {0, 0}},
        {93001, 32, {0, 0}}, {93002, 32, {0, 0}}, {93004, 32, {0, 0}},
        {94001, 10, {0, 0}}, {94002, 10, {0, 0}}, {94003, 8, {0, 0}},
        {95311, 6, {0, 0}}, {95312, 6, {0, 0}}, {95313, 8, {1, 9}},
        {95321, 6, {0, 0}}, {95322, 6, {0, 0}}, {95323, 8, {1, 9}},
        {95331, 6, {0, 0}}, {95332, 6, {0, 0}}, {95333, 8, {1, 9}},
        {95341, 6, {0, 0}}, {95342, 6, {0, 0}}, {95343, 8, {1, 9}},
    };
    IResScript* pMagic = Script("magic.res");
    ASSERT_NE(pMagic, nullptr);
    std::map<int, std::vector<int>> widths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        IResNode* pNode = pMagic->GetNode(c.nId);
        ASSERT_NE(pNode, nullptr);
        // Starts at zero to match the table's entry for nodes without a LoopIndex. The result of
        // the call is not checked, so an explicit 0, 0 would pass as well.
        int loop[2] = {0, 0};
        pNode->GetIntArray("LoopIndex", loop, 2);
        EXPECT_EQ(loop[0], c.nLoop[0]);
        EXPECT_EQ(loop[1], c.nLoop[1]);
        CAni ani;
        ASSERT_TRUE(ani.Load(Pack("VMagic"), (std::to_string(c.nId) + ".mfp").c_str(), c.nId + RESKEY_MAGIC, 1));
        ASSERT_EQ(ani.GetFrameCount(), c.nFrames);
        for (int f = 0; f < c.nFrames; ++f)
            widths[c.nId].push_back(ani.GetFrameWidth(f));
    }
    // A soul's look picks the frame its trail starts at: the frames shrink from large to small,
    // so the looks of small amounts (up to 22) fly smaller souls than those of large ones (10).
    for (int id : {93001, 93002, 93004}) {
        // Neighbouring frames may be equally wide, but frames 10, 22 and 31 have to differ
        // clearly. These indexes exist because the loop over the cases has already insisted on 32
        // frames for each of the three ids.
        const std::vector<int>& w = widths[id];
        for (size_t f = 1; f < w.size(); ++f)
            EXPECT_LE(w[f], w[f - 1]) << id << " frame " << f;
        EXPECT_GT(w[10], w[22]) << id;
        EXPECT_GT(w[22], w[31]) << id;
    }
}

// The devil's magics by id: their frames, and the shake rows the bolt and the landing name.
TEST_F(MakeDataTest, DevilMagicsHaveTheirFramesAndShakeRows)
{
    struct Case {
        int nId, nFrames, nShake;
    };
    IResScript* pMagic = Script("magic.res");
    ASSERT_NE(pMagic, nullptr);
    for (const Case& c : {Case{95503, 7, 2}, Case{95504, 9, 3}, Case{95505, 8, 0}}) {
        SCOPED_TRACE(c.nId);
        IResNode* pNode = pMagic->GetNode(c.nId);
        ASSERT_NE(pNode, nullptr);
        // No case expects -1, so a call that writes nothing fails the comparison, also for the
        // magic whose expected value is 0.
        int32_t lShake = -1;
        pNode->GetInt("ShakeID", &lShake, 0);
        EXPECT_EQ(lShake, c.nShake);
        CAni ani;
        ASSERT_TRUE(ani.Load(Pack("VMagic"), (std::to_string(c.nId) + ".mfp").c_str(), c.nId + RESKEY_MAGIC, 1));
        EXPECT_EQ(ani.GetFrameCount(), c.nFrames);
    }
}

// A variant record plays its base's sprite: the damaging element's view is the energy orb.
TEST_F(MakeDataTest, AVariantMagicHasItsOwnRecordAndNoSpriteOfItsOwn)
{
    IResScript* pMagic = Script("magic.res");
    ASSERT_NE(pMagic, nullptr);
    // The id is 700 * 100000 + 1: the base magic in the high part, the variant's number in the low
    // part.
    IResNode* pNode = pMagic->GetNode(70000001);
    ASSERT_NE(pNode, nullptr);
    int32_t lDelay = 0;
    pNode->GetInt("Delay", &lDelay, 0);
    EXPECT_EQ(lDelay, 50);
    CAni ani;
    EXPECT_TRUE(ani.Load(Pack("VMagic"), "700.mfp", 700 + RESKEY_MAGIC, 1));
    EXPECT_FALSE(Pack("VMagic")->Exists("70000001.mfp"));
}

// The one test here that asks a group for its bitmaps, and so the one that sets up an engine and a
// canvas manager. The others get by with counts, widths and palettes.
TEST_F(MakeDataTest, HeroFramesDecodeThroughTheEngine)
{
    // Has to come before the engine is created, so that it starts without a display.
    // Platform::Reset undoes it at the end.
    Platform::SetHeadless(true);
    IKxEngine* pEngine = nullptr;
    // Lives until the end of the test, past the engine's Release, so the folder of the log file is
    // there as long as the engine is.
    test::TempDir logDir;
    ASSERT_TRUE(kx::CreateEngine(&pEngine, 0, (logDir.Path() / "Log.txt").string().c_str(), 0));
    g_pCanvasMgr = pEngine->CreateCanvasMgr();
    ASSERT_NE(g_pCanvasMgr, nullptr);
    for (int id : {1001, 1002, 1003}) {
        CAniGroup group;
        ASSERT_TRUE(group.Load(Pack("VThing"), (std::to_string(id) + ".msp").c_str(), id + RESKEY_ACTOR));
        int nOpaque = 0;
        for (int g = 0; g < group.GetGroupCount(); ++g)
            for (int f = 0; f < group.GetGroupFrameCount(g); ++f) {
                IBitmap* pFrame = group.GetFrame(g, f);
                ASSERT_NE(pFrame, nullptr) << "part " << id << " group " << g << " frame " << f;
                // A frame wider than one pixel is taken as having something to draw.
                nOpaque += group.GetFrameWidth(g, f) > 1;
            }
        EXPECT_GT(nOpaque, 0) << "part " << id << " draws something";
    }
    // The canvas manager came from this engine, so the global is cleared before the engine is
    // released and does not point to it afterwards.
    g_pCanvasMgr = nullptr;
    pEngine->Release();
    Platform::Reset();
}

// The build's folder also holds the sounds and maps made beside the display data.
TEST_F(MakeDataTest, EveryHeadThatActorNamesHasAnOpaquePortraitPlainAndLit)
{
    // Column 4 of each class row (and the fifth summon's) names its plain and lit heads.
    std::ifstream in(fs::path(test::SourceFolder()) / "data" / "Script" / "Actor.cse", std::ios::binary);
    std::vector<std::vector<long>> pairs;
    // Rows are split at tabs; empty lines and lines starting with # are passed over. If the file
    // cannot be opened the loop does not run, and the check for five pairs fails.
    for (std::string strLine; std::getline(in, strLine);) {
        if (strLine.empty() || strLine[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream row(strLine);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        ASSERT_GT(cells.size(), 4u) << strLine;
        // Cells are counted from 0, so this is the fifth one. A value like "11+12" gives the plain
        // head 11 and the lit head 12.
        pairs.push_back(Numbers(cells[4], '+'));
    }
    ASSERT_EQ(pairs.size(), 5u);
    // Holds the pixels of every head seen so far, across all pairs. Inserting reports false for a
    // picture already there, which catches two names with the same face.
    std::set<std::vector<uint16_t>> faces;
    for (const std::vector<long>& pair : pairs) {
        ASSERT_EQ(pair.size(), 2u);
        double dLight[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const std::string strName = "UI/Head/" + std::to_string(pair[static_cast<size_t>(i)]) + ".TGA";
            SCOPED_TRACE(strName);
            const std::string bytes = test::ReadHostText(Made() / strName);
            kx::SImageData image;
            std::string strWhy;
            ASSERT_TRUE(kx::ReadTga(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, strWhy)) << strWhy;
            ASSERT_EQ(image.nWidth, 52);
            ASSERT_EQ(image.nHeight, 52);
            // The heads draw with the colour key: no pixel may be clear or come out as the key.
            for (uint8_t a : image.alpha)
                ASSERT_EQ(a, 255);
            for (uint16_t w : image.pixels) {
                // In 5-6-5 layout this is full red, no green and full blue, the colour that serves
                // as the key.
                ASSERT_NE(w, 0xF81F);
                // Shifting green by 6 drops its lowest bit, so all three channels run from 0 to
                // 31. Their mean is then averaged over the picture: a white one gives 31, and the
                // margin of 3 for the lit head is on that scale.
                dLight[i] += ((w >> 11) + ((w >> 6) & 0x1F) + (w & 0x1F)) / 3.0 / image.pixels.size();
            }
            EXPECT_TRUE(faces.insert(image.pixels).second) << "each head its own";
        }
        EXPECT_GT(dLight[1], dLight[0] + 3) << pair[0] << ": the lit head is brighter";
    }
}

// Runs the generator again into an empty folder and compares the result with the build's. Anything
// that varies from run to run, such as an unordered container or uninitialised bytes in the
// output, would show up here.
TEST_F(MakeDataTest, SameDescriptionGivesTheSameBytes)
{
    test::TempDir again;
    std::string strError;
    ASSERT_TRUE(tools::MakeDisplayData(Description(), again.Str(), strError)) << strError;
    std::map<std::string, std::string> made = ReadTree(Made()), fresh = ReadTree(again.Path());
    ASSERT_FALSE(fresh.empty());
    // Walks only the new files, because the build's folder also contains data from other sources.
    // An extra file there is therefore not reported.
    for (const auto& [name, bytes] : fresh) {
        auto it = made.find(name);
        ASSERT_NE(it, made.end()) << name;
        // Compares inside EXPECT_TRUE so that a failure prints the file name and not the binary
        // content of both files.
        EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
    }
}

// Needs no fixture, as it reads nothing the build made. Each case is a small description with one
// entry to refuse, and the error must contain the file name and the line where that entry begins.
TEST(MakeDataDescription, BrokenEntriesAreRefusedWithTheirLine)
{
    struct Case {
        const char* szText;
        const char* szWhere;
    };
    const Case cases[] = {
        {"lifebar 0\nlooktype 0 figure=hero periods=1,1,1,1,1,0,0,0,0\nlook 7 type=3\n", "d.txt:3"},
        {"lifebar 0\npart 5 figure=dragon piece=body\n", "d.txt:2"},
        {"lifebar 0\nlooktype 1 figure=hero periods=1,1,1,1,1,0,0,0,0\n", "d.txt:2"},
        {"lifebar 0\nstatic 100000 art=tree\n", "d.txt:2"},
        {"lifebar 0\npart 5 figure=hero piece=body\nlooktype 0 figure=hero periods=1,1,1,1,1,0,0,0,0\n"
         "look 7 type=0 part=3:6\n",
         "d.txt:4"},
        {"lifebar 0\npart 5 figure=hero piece=body tint=10,20,30\n", "d.txt:2"},
        {"lifebar 0\nskillicon 101 colour=0x123456 mark=6\n", "d.txt:2"},
        {"lifebar 0\nskillicon 101 colour=0x1234567\n", "d.txt:2"},
        // A continued entry is named by its first line.
        {"lifebar 0\npart 5 figure=hero piece=body \\\n    shifts=9\n", "d.txt:2"},
        {"lifebar 0\n\npart 5 figure=hero piece=body \\\n", "d.txt:3"},
        {"lifebar 0\nmagic 95201 art=stars height=top\n", "d.txt:2"},
        {"lifebar 0\nmagic 95201 art=ring looptime=-1\n", "d.txt:2"},
        {"lifebar 0\nmagic 95201 art=flame pal=0,100\n", "d.txt:2"},
        {"lifebar 0\nmagic 95503 art=lightning shake=101\n", "d.txt:2"},  // Shake.res has rows 1..100
        {"lifebar 0\nmagic 70000001 delay=50\n", "d.txt:2"},  // a variant of a magic not given
        {"lifebar 0\ngoodsicon 1001 type=0\n", "d.txt:2"},                           // a weapon needs its class
        {"lifebar 0\nstatic 6001 art=tree\ngoodsicon 5997 type=5\n", "d.txt:3"},  // its grades reach the tree
        {"lifebar 0\ngoodsicon 1001 type=1 class=1\ngoodsicon 1003 type=2 class=1\n", "d.txt:3"},
        {"lifebar 0\npart 5 figure=tower art=dragon\n", "d.txt:2"},
        {"lifebar 0\nportrait 11 look=10669\n", "d.txt:2"},  // a portrait of a look not given
    };
    for (const Case& c : cases) {
        // Fresh folders for each case, so the description consists of d.txt alone and nothing is
        // carried over from the case before.
        test::TempDir desc, out;
        desc.Write("d.txt", c.szText);
        std::string strError;
        EXPECT_FALSE(tools::MakeDisplayData(desc.Str(), out.Str(), strError)) << c.szText;
        EXPECT_NE(strError.find(c.szWhere), std::string::npos) << strError;
    }
}
