// The debug keys on the headless world: the time scale steps and the pause, the display
// switches, the screenshot in its own folder, the services each key reaches, the font keys
// over a font folder and an empty one, and a clear debug flag that leaves every key idle. Then
// the test profiles over the sample tables: what the levels below one unlock, everything at its
// best, and the users they are made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/TestSome.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/win/WinTypes.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrTile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WorldKit.h"
#include "ui/FontCreate.h"
#include "world/ConfigMgr.h"
#include "world/Goods.h"

namespace fs = std::filesystem;

namespace {

// Drives a CTestSome object against the global managers of a test world and checks the globals,
// scene things, logs and files it leaves behind. The first fixture sends key-release messages
// through OnMsg and reads the effect from g_GlobalSetting, the user and hero managers, the scene
// or the disk. The second calls the profile routines directly and mostly checks the user manager,
// in two tests after reading the written save back. Both fixtures set the debug flag on the shared
// g_GlobalSetting, so each keeps a copy first and restores it before the base TearDown runs.
constexpr int32_t BAG = CONTAINER_BAG;
// Function key codes are consecutive, so ten past F1 is F11.
constexpr WPARAM KEY_F11 = VK_F1 + 10;

// A null container counts as zero, because the loop condition tests the pointer before asking for
// the size. Empty places add nothing.
int CountGoods(const CContainer* pContainer)
{
    int n = 0;
    for (int32_t i = 0; pContainer && i < pContainer->GetMaxSize(); ++i)
        n += pContainer->GetGoods(i) ? 1 : 0;
    return n;
}

class TestSomeTest : public test::WorldTest {
protected:
    // Builds the screen, the sample config and a fresh CTestSome on top of the base world.
    // CTestSome::Init is not called here; the tests that need its font list or its time scale
    // reset call it themselves.
    void SetUp() override
    {
        WorldTest::SetUp();
        // ASSERT failures and skips in the base only return from the base, so they must be tested
        // here before any global is replaced.
        if (!m_bReady || HasFatalFailure() || IsSkipped())
            return;
        // The copy has to be taken before the next lines change the flag and the phase, or
        // TearDown would restore the changed values.
        m_savedSetting = g_GlobalSetting;
        g_GlobalSetting.m_bDebug = 1;
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_pScreen = g_pCanvasMgr->CreateICanvas();
        // The bitmap gives the screen its 1024 by 600 size. The expected shot sizes and the view
        // centre of 512, 300 further down depend on these two numbers.
        m_pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pScreenBitmap && m_pScreenBitmap->Create(1024, 600));
        g_pScreen->SetTarget(m_pScreenBitmap);
        // The sample goods, for the keys that hand some out.
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        // The global pointer only borrows the config manager: m_pConfig owns the new one, and the
        // old pointer is kept so that TearDown can put it back.
        m_pOldConfig = g_pConfigMgr;
        m_pConfig = std::make_unique<CConfigMgr>();
        g_pConfigMgr = m_pConfig.get();
        ASSERT_TRUE(m_pConfig->Init());
        // The face name lives in a shared XFontCreate object, so a font key pressed in one test
        // would otherwise carry over into the next.
        m_strOldFace = XFontCreate::Get()->GetFaceName();
        ClearContainers();
        m_pSome = std::make_unique<CTestSome>();
    }
    // Undoes SetUp roughly in reverse. The containers are cleared while the sample config is still
    // in place, g_pConfigMgr is pointed away before m_pConfig is freed so it never dangles, and
    // the screen is released before the bitmap it targets. The base goes last because the steps
    // before it still use its world.
    void TearDown() override
    {
        if (m_bReady) {
            m_pSome.reset();
            ClearContainers();
            XFontCreate::Get()->SetFaceName(m_strOldFace.c_str());
            g_pConfigMgr = m_pOldConfig;
            m_pConfig.reset();
            if (g_pScreen)
                g_pScreen->Release();
            g_pScreen = nullptr;
            if (m_pScreenBitmap)
                m_pScreenBitmap->Release();
            g_GlobalSetting = m_savedSetting;
        }
        WorldTest::TearDown();
    }

    // Walks the container ids from 0 up to and including the bag, which covers the equipment
    // containers numbered by hero class. Ids without a container are skipped. Running it before
    // and after each test lets the goods counts start from zero.
    static void ClearContainers()
    {
        for (int32_t i = 0; i <= BAG; ++i)
            if (CContainer* p = g_pUserMgr->GetContainer(i))
                p->Clear();
    }
    // The current scene's record under another id.
    static SceneInfo SceneNumbered(int32_t lId)
    {
        // Everything but the id stays as in the current scene. The id alone decides the
        // screenshot's file name and which scene the U key looks for next.
        SceneInfo info = g_pSceneMgr->GetSceneInfo();
        info.m_lId = lId;
        return info;
    }
    bool HasLine(const std::string& strLine) const
    {
        // The whole line must match; a line that merely contains the text does not count.
        return std::find(m_log.lines.begin(), m_log.lines.end(), strLine) != m_log.lines.end();
    }
    // Sends a release, not a press, since OnMsg acts on WM_KEYUP; the last test of this fixture
    // checks that WM_KEYDOWN is ignored.
    void Key(WPARAM wKey) { m_pSome->OnMsg(WM_KEYUP, wKey, 0); }
    void Keys(WPARAM wKey, int nTimes)
    {
        for (int i = 0; i < nTimes; ++i)
            Key(wKey);
    }
    int CountKind(ThingKind eKind)
    {
        // Asks the scene for its things on each call, so a count taken after a key press reflects
        // what that key added or removed.
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        int n = 0;
        for (IMapThing* p : things)
            n += p->GetKind() == eKind ? 1 : 0;
        return n;
    }

    CGlobalSetting m_savedSetting;
    // Raw pointer that this fixture has to Release itself, after the screen that draws to it.
    IBitmap* m_pScreenBitmap = nullptr;
    CConfigMgr* m_pOldConfig = nullptr;
    std::unique_ptr<CConfigMgr> m_pConfig;
    std::string m_strOldFace;
    std::unique_ptr<CTestSome> m_pSome;
};

TEST_F(TestSomeTest, InitStartsAtNormalSpeedAndSaysSoOnlyWithTheFlag)
{
    // 250 differs from the normal speed of 1000, so an Init that wrongly reset the scale with the
    // flag clear would show.
    g_GlobalSetting.m_lTimeScale = 250;
    g_GlobalSetting.m_bDebug = 0;
    EXPECT_TRUE(m_pSome->Init());
    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, 250);
    EXPECT_FALSE(HasLine("[CTestSome] Create..."));

    g_GlobalSetting.m_bDebug = 1;
    EXPECT_TRUE(m_pSome->Init());
    EXPECT_TRUE(m_pSome->Init());  // once more keeps a single timer
    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, 1000);
    EXPECT_TRUE(HasLine("[CTestSome] Create..."));
    EXPECT_TRUE(HasLine("[CTestSome] Over"));
    Tick(50);  // the idle timer fires and does nothing
    EXPECT_TRUE(m_pSome->StartGame());
}

TEST_F(TestSomeTest, PlusAndMinusStepTheTimeScale)
{
    // Plus doubles the scale, except from 0, where doubling would get nowhere and it goes to 1000
    // instead. Minus takes a smaller step the lower the scale is: 4000 falls to 2000, 750 falls by
    // 500 to 250, and 250 falls by 100 to 150. A step that would pass zero stops there, as 50
    // does. At the top, 1073741823 doubles to 2147483646, which still fits in 32 bits, while one
    // more doubling would overflow, so the value stays.
    struct Case {
        int32_t lStart;
        WPARAM wKey;
        std::vector<int32_t> after;  // the scale after each press
    } cases[] = {
        {500, VK_ADD, {1000, 2000, 4000}},
        {0, VK_ADD, {1000}},
        {4000, VK_SUBTRACT, {2000, 1000, 500, 400, 300, 200, 100, 0, 0}},
        {750, VK_SUBTRACT, {250, 150, 50, 0}},
        // Doubling stops where the scale could no longer hold it.
        {1073741823, VK_ADD, {2147483646, 2147483646}},
    };
    for (const Case& c : cases) {
        g_GlobalSetting.m_lTimeScale = c.lStart;
        std::vector<int32_t> seen;
        // The number of presses comes from the length of the expected list, so a repeated last
        // value such as 0, 0 checks that one more press changes nothing.
        for (size_t i = 0; i < c.after.size(); ++i) {
            Key(c.wKey);
            seen.push_back(g_GlobalSetting.m_lTimeScale);
        }
        EXPECT_EQ(seen, c.after) << "from " << c.lStart;
    }
}

TEST_F(TestSomeTest, PStopsTheWorldAndGivesItsSpeedBack)
{
    // Starts from 2000 rather than 1000 to show that P restores the speed it found and not just
    // the normal one. The minus press in between must not disturb the remembered value.
    g_GlobalSetting.m_lTimeScale = 2000;
    Key('P');
    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, 0);
    Key(VK_SUBTRACT);  // stays stopped
    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, 0);
    Key('P');
    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, 2000);
}

TEST_F(TestSomeTest, SwitchKeysFlipTheirFlagsBothWays)
{
    g_GlobalSetting.m_lRenderMode = 1;  // full screen switches only then
    struct Case {
        const char* szName;
        WPARAM wKey;
        int32_t* pFlag;
    } cases[] = {
        {"Home: frame overlay", VK_HOME, &g_GlobalSetting.m_bShowDebugInfo},
        {"End: map grid", VK_END, &g_GlobalSetting.m_bShowMapGrid},
        {"F: no death", 'F', &g_GlobalSetting.m_bNoDeath},
        {"F11: windowed", KEY_F11, &g_GlobalSetting.m_bWindowed},
    };
    // The expected value is worked out from whatever the flag held before, so no starting state is
    // assumed. The second press also leaves each flag as it was for the next case.
    for (const Case& c : cases) {
        const int32_t bBefore = *c.pFlag;
        Key(c.wKey);
        EXPECT_EQ(*c.pFlag, bBefore ? 0 : 1) << c.szName;
        Key(c.wKey);
        EXPECT_EQ(*c.pFlag, bBefore) << c.szName;
    }
}

TEST_F(TestSomeTest, PrintScreenSavesTheSceneShotInAFolderItMakes)
{
    // The key saves to the relative path SaveScreen, so the working directory is moved into the
    // test's own folder first.
    test::ScopedCurrentDir cd(m_dir.Path());
    // A fatal assertion inside a helper returns only from the helper; this wrapper makes the test
    // stop as well. The scene id 615 becomes the file name checked below.
    ASSERT_NO_FATAL_FAILURE(LoadOwnScene(SceneNumbered(615)));
    const RECT rc{0, 0, 1024, 600};
    g_pScreen->FillRect(&rc, 0xF800, DRAW_MODE_OPAQUE, 255);
    Key(VK_SNAPSHOT);
    const fs::path shot = m_dir.Path() / "SaveScreen" / "615.bmp";
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream in(shot, std::ios::binary);
    char szMagic[2] = {};
    in.read(szMagic, 2);
    EXPECT_EQ(std::string(szMagic, 2), "BM");
    // Three bytes for each of the 1024 by 600 pixels make 1843200 bytes, and the headers come on
    // top, hence strictly greater.
    EXPECT_GT(fs::file_size(shot), 1024u * 600u * 3u);

    // A file where the folder should be: the shot fails with a line, nothing breaks.
    fs::remove_all(m_dir.Path() / "SaveScreen");
    // The temporary stream closes at the end of the statement, so the blocking file is complete
    // before the key is pressed.
    std::ofstream(m_dir.Path() / "SaveScreen") << "in the way";
    Key(VK_SNAPSHOT);
    EXPECT_TRUE(m_log.HasError("[CTestSome] screen not saved to SaveScreen\\615.bmp"));
}

// The pixels of a saved 24-bit shot, after the header that says where they start.
std::vector<uint8_t> ShotPixels(const fs::path& path)
{
    std::vector<uint8_t> bytes = test::ReadHostFile(path);
    // 54 bytes are the usual 14-byte file header and 40-byte info header of a bitmap. A file that
    // is too short or lacks the BM mark gives an empty vector, which the caller's size check then
    // reports.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    // Bytes 10 to 13 hold the start of the pixels, lowest byte first: 54, 0, 0, 0 reads as 54. The
    // top byte is widened before its shift because shifting an int by 24 could run into the sign
    // bit.
    const size_t uStart = bytes[10] | (bytes[11] << 8) | (bytes[12] << 16) | (static_cast<size_t>(bytes[13]) << 24);
    return uStart < bytes.size() ? std::vector<uint8_t>(bytes.begin() + static_cast<long>(uStart), bytes.end())
                                 : std::vector<uint8_t>{};
}

// The routine that walks the scene table: every scene from 1 to 201 shot at its view point,
// each showing its map, and Battle01's levels unlike Battle02's.
TEST_F(TestSomeTest, TheSceneRoutineSavesAShotOfEverySceneAtItsViewPoint)
{
    const fs::path folder = test::OutputFolder();
    // The ids between 1 and 201 that the table is expected to hold. The routine must return their
    // number, 12, although it is asked for the whole range.
    const std::vector<int32_t> ids = {1, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201};
    // The output folder can still hold shots from an earlier run, and those would satisfy the
    // checks even if nothing were saved now.
    for (int32_t lId : ids)
        fs::remove(folder / ("scene_" + std::to_string(lId) + ".bmp"));
    // Drops errors logged while the world was set up, so that the emptiness check covers the
    // routine alone.
    m_log.errors.clear();
    EXPECT_EQ(m_pSome->SaveSceneShots(1, 201, folder.string().c_str()), static_cast<int32_t>(ids.size()));
    EXPECT_TRUE(m_log.errors.empty()) << "ids the table lacks are passed over quietly";
    std::map<int32_t, std::vector<uint8_t>> shots;
    for (int32_t lId : ids) {
        SCOPED_TRACE(lId);
        std::vector<uint8_t> pixels = ShotPixels(folder / ("scene_" + std::to_string(lId) + ".bmp"));
        ASSERT_GE(pixels.size(), 1024u * 600u * 3u);
        std::set<uint32_t> colours;
        // Samples every 97th pixel and stops once 65 colours are found. A step of 3 * 97 bytes
        // always lands on the first byte of a pixel, because a row of 1024 * 3 = 3072 bytes is a
        // multiple of four and needs no padding.
        for (size_t i = 0; i + 2 < pixels.size() && colours.size() <= 64; i += 3 * 97)
            colours.insert(pixels[i] | (pixels[i + 1] << 8) | (pixels[i + 2] << 16));
        EXPECT_GT(colours.size(), 64u) << "the ground and its items, not one colour";
        shots[lId] = std::move(pixels);
    }
    EXPECT_NE(shots[201], shots[104]) << "Battle01 and Battle02";
    EXPECT_EQ(shots[201], shots[101]) << "two levels on Battle01 with one view point";
    // The last one stays loaded, its view point in the middle.
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 201);
    // The view point's tile should land on half the screen size: 1024 / 2 = 512 and 600 / 2 = 300.
    const POINT ptView = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptView);
    EXPECT_EQ(ptView.x, 512);
    EXPECT_EQ(ptView.y, 300);

    g_GlobalSetting.m_bDebug = 0;
    EXPECT_EQ(m_pSome->SaveSceneShots(1, 201, folder.string().c_str()), 0) << "a debug routine";
}

TEST_F(TestSomeTest, KeysReachTheirServices)
{
    // The souls, energy and battle keys, each on its own service.
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    Key('H');
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls + 100000);
    const int32_t lEnergy = g_pHeroMgr->GetEnergy();
    Key('J');
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lEnergy + 100000);
    g_pHeroMgr->StartHeadColdTime(4);  // the fifth head's grows by itself
    // Without a running cooldown the zero expected after L would prove nothing.
    ASSERT_GT(g_pHeroMgr->GetHeadColdTimeLeft(4), 0);
    Key('L');
    EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(4), 0) << "every cooldown ready";

    struct Phase {
        WPARAM wKey;
        ScenePhase eFrom, eTo;
    } phases[] = {{'O', ScenePhase::Battle, ScenePhase::BattleWon},
                  {'I', ScenePhase::Battle, ScenePhase::BattleLost},
                  {'O', ScenePhase::BattleReady, ScenePhase::BattleReady},
                  {'I', ScenePhase::BattleWon, ScenePhase::BattleWon}};
    for (const Phase& p : phases) {
        g_GlobalSetting.SetScenePhase(p.eFrom);
        Key(p.wKey);
        EXPECT_EQ(g_GlobalSetting.GetScenePhase(), p.eTo)
            << static_cast<char>(p.wKey) << " from " << static_cast<int32_t>(p.eFrom);
    }
    // U leaves the loaded scene for the title scene, so checks that need the battle scene have to
    // come before this point.
    ASSERT_NO_FATAL_FAILURE(LoadOwnScene(SceneNumbered(616)));
    Key('U');
    EXPECT_EQ(g_GlobalSetting.m_lChapter, 5) << "no scene 617: the chapters, at the next";
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, ToInt(SceneId::Title));
    EXPECT_EQ(g_GlobalSetting.GetScenePhase(), ScenePhase::ChapterSelect);
}

TEST_F(TestSomeTest, GoodsKeysFillTheBagAndTheEquipmentAndEmptyTheBag)
{
    CContainer* pBag = g_pUserMgr->GetContainer(BAG);
    Key('Q');
    EXPECT_EQ(CountGoods(pBag), 10);
    Key('Q');
    EXPECT_EQ(CountGoods(pBag), 20);
    Key('W');
    EXPECT_EQ(CountGoods(pBag), 0);
    // Goods also exist as things in the scene. Emptying the container alone would leave them
    // behind there, so both places are checked.
    EXPECT_EQ(CountKind(ThingKind::Goods), 0) << "the emptied goods are gone";

    // A hero's equipment is the container whose id equals the hero's class.
    CContainer* pEquip = g_pUserMgr->GetContainer(g_pHeroMgr->GetCurHeroClass());
    Key('E');
    const int nWorn = CountGoods(pEquip);
    EXPECT_GT(nWorn, 0);
    // For each worn item two things must agree with the place it sits in: the location the item
    // itself records, and the list of locations its type allows. Empty places are passed over,
    // since not every place has to be filled.
    for (int32_t lLoc = 0; lLoc < pEquip->GetMaxSize(); ++lLoc) {
        const CGoods* pGoods = pEquip->GetGoods(lLoc);
        if (!pGoods)
            continue;
        EXPECT_EQ(pGoods->GetLocation(), lLoc);
        const std::vector<int32_t>& locs = pGoods->GetLocations();
        EXPECT_NE(std::find(locs.begin(), locs.end(), lLoc), locs.end()) << "goods of a type that fits " << lLoc;
    }
    Key('E');
    EXPECT_EQ(CountGoods(pEquip), nWorn) << "a filled place keeps its goods";
}

TEST_F(TestSomeTest, BattleKeysClearThePickupsAndBringAMakerToAFreeHeroTile)
{
    test::STestThingRecord rec;
    rec.ptTile = POINT{95, 95};
    // Ids are kept instead of pointers because the keys destroy some of these things. Looking an
    // id up afterwards gives null once its thing is gone.
    const int32_t lBox = New(ThingKind::Box, rec)->GetUID();
    const int32_t lHero = NewCreature(ThingKind::Actor, rec)->GetUID();
    const int32_t lEnemy = NewCreature(ThingKind::Monster, rec)->GetUID();
    Key('G');
    Key('K');
    EXPECT_EQ(Thing(lBox), nullptr) << "boxes go";
    EXPECT_EQ(Thing(lHero), nullptr) << "the player's side dies";
    EXPECT_NE(Thing(lEnemy), nullptr) << "the enemies stay, only their AI is held";
    IMapThing::Destroy(Thing(lEnemy));

    // Every hero tile taken by a monster: no maker; one given back: the maker comes.
    const std::vector<POINT>& heroTiles = g_pSceneMgrTile->GetHeroTiles();
    // An empty tile list would let the next loop place nobody, and the check for taken tiles would
    // lose its meaning.
    ASSERT_FALSE(heroTiles.empty());
    std::vector<int32_t> holders;
    for (const POINT& pt : heroTiles) {
        rec.ptTile = pt;
        holders.push_back(NewCreature(ThingKind::Monster, rec)->GetUID());
    }
    Key(VK_OEM_3);
    EXPECT_EQ(CountKind(ThingKind::MgcEleMakeTh), 0) << "every hero tile is taken";
    // The ids were stored in tile order, so this frees the fourth hero tile and leaves the others
    // taken. The same key that did nothing before must now bring exactly one maker.
    IMapThing::Destroy(Thing(holders[3]));
    Key(VK_OEM_3);
    ASSERT_EQ(CountKind(ThingKind::MgcEleMakeTh), 1);
}

TEST_F(TestSomeTest, FontKeysStepMoveAndStayIdleOverAnEmptyList)
{
    test::ScopedCurrentDir cd(m_dir.Path());
    // No font folder: nothing to step to or move.
    ASSERT_TRUE(m_pSome->Init());
    ASSERT_TRUE(m_pSome->GetFontList().empty());
    const std::string strFace = XFontCreate::Get()->GetFaceName();
    for (WPARAM wKey : {VK_PRIOR, VK_NEXT, VK_DELETE})
        Key(wKey);
    EXPECT_EQ(m_pSome->GetFontIndex(), 0);
    EXPECT_EQ(XFontCreate::Get()->GetFaceName(), strFace);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "UI" / "Fonts" / "Del"));

    m_dir.Write("UI/Fonts/a.ttf", "a");
    m_dir.Write("UI/Fonts/b.ttf", "b");
    // The list is read by Init, so it has to run again before the two new files can be stepped
    // through.
    ASSERT_TRUE(m_pSome->Init());
    // A copy, because the delete key shortens the object's own list while the names are still
    // needed below. Comparing against list[0] and list[1] also avoids assuming the order in which
    // the files are found.
    const std::vector<std::string> list = m_pSome->GetFontList();
    ASSERT_EQ(list.size(), 2u);
    Keys(VK_NEXT, 3);
    EXPECT_EQ(m_pSome->GetFontIndex(), 1) << "kept inside the list";
    EXPECT_EQ(XFontCreate::Get()->GetFaceName(), list[1]);
    Keys(VK_PRIOR, 3);
    EXPECT_EQ(m_pSome->GetFontIndex(), 0);
    EXPECT_EQ(XFontCreate::Get()->GetFaceName(), list[0]);

    // The index is 0 here, so list[0] is the file that moves. It must turn up in Del, leave the
    // font folder and drop out of the list, which then holds only the former second entry.
    Key(VK_DELETE);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "UI" / "Fonts" / "Del" / list[0]));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "UI" / "Fonts" / list[0]));
    EXPECT_EQ(m_pSome->GetFontList(), std::vector<std::string>{list[1]});
    Key(VK_DELETE);
    EXPECT_TRUE(m_pSome->GetFontList().empty());
    Key(VK_DELETE);  // nothing left to move
}

TEST_F(TestSomeTest, WithTheFlagClearNoKeyDoesAnything)
{
    test::ScopedCurrentDir cd(m_dir.Path());
    g_GlobalSetting.m_bDebug = 0;
    // F11 switches only in this render mode, so with it set, an unchanged windowed flag is owed to
    // the clear debug flag.
    g_GlobalSetting.m_lRenderMode = 1;
    test::STestThingRecord rec;
    rec.ptTile = POINT{95, 95};
    // Gives G and K something to remove; without a box in the scene their staying idle could not
    // be seen.
    const int32_t lBox = New(ThingKind::Box, rec)->GetUID();
    // Taken after the flag and the render mode are set, so the fields compared at the end differ
    // only if a key changed them.
    const CGlobalSetting before = g_GlobalSetting;
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    const int32_t lEnergy = g_pHeroMgr->GetEnergy();

    const WPARAM keys[] = {VK_PRIOR, VK_NEXT, VK_DELETE, VK_ADD, VK_SUBTRACT, 'P', VK_HOME, VK_END, 'F', KEY_F11,
                           VK_SNAPSHOT, 'H', 'J', 'L', 'E', 'Q', 'W', 'G', 'K', 'O', 'I', 'U', VK_OEM_3,
                           '1', '2', '3', '4'};
    for (WPARAM wKey : keys)
        Key(wKey);
    // And a key that is pressed rather than released does nothing either, flag or not.
    g_GlobalSetting.m_bDebug = 1;
    // The debug flag has to be on for this message, or the flag would hide whether the press
    // itself is ignored. Plus would change the time scale, which is compared below.
    m_pSome->OnMsg(WM_KEYDOWN, VK_ADD, 0);
    g_GlobalSetting.m_bDebug = 0;

    EXPECT_EQ(g_GlobalSetting.m_lTimeScale, before.m_lTimeScale);
    EXPECT_EQ(g_GlobalSetting.m_bShowDebugInfo, before.m_bShowDebugInfo);
    EXPECT_EQ(g_GlobalSetting.m_bShowMapGrid, before.m_bShowMapGrid);
    EXPECT_EQ(g_GlobalSetting.m_bNoDeath, before.m_bNoDeath);
    EXPECT_EQ(g_GlobalSetting.m_bWindowed, before.m_bWindowed);
    EXPECT_EQ(g_GlobalSetting.GetScenePhase(), ScenePhase::Battle);
    EXPECT_EQ(g_GlobalSetting.m_lChapter, before.m_lChapter);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lEnergy);
    EXPECT_EQ(CountGoods(g_pUserMgr->GetContainer(BAG)), 0);
    EXPECT_EQ(CountGoods(g_pUserMgr->GetContainer(0)), 0);
    EXPECT_NE(Thing(lBox), nullptr);
    EXPECT_EQ(CountKind(ThingKind::MgcEleMakeTh), 0);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "SaveScreen"));
    // Nothing is expected of the picture; the call only has to run through with the flag clear.
    m_pSome->Draw(g_pScreen);
}

// The test profiles read the sample scene, hero, skill and goods tables, and write real saves.
class TestProfileTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || HasFatalFailure() || IsSkipped())
            return;
        m_savedSetting = g_GlobalSetting;
        // Marks that the copy above is real. If SetUp returned early, m_savedSetting holds only
        // its default state, and TearDown must not write that over the global setting.
        m_bSaved = true;
        g_GlobalSetting.m_bDebug = 1;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        g_GlobalSetting.m_bQuitting = 0;  // or a save is not written
        ASSERT_TRUE(g_pSceneMgr->Init()) << ::testing::PrintToString(m_log.errors);
        m_pSome = std::make_unique<CTestSome>();
    }
    void TearDown() override
    {
        if (m_bSaved) {
            m_pSome.reset();
            for (int32_t i = 0; i <= BAG; ++i)
                if (CContainer* p = g_pUserMgr->GetContainer(i))
                    p->Clear();
            g_GlobalSetting = m_savedSetting;
        }
        BattleWorldTest::TearDown();
    }

    static std::vector<int32_t> HeroLevels()
    {
        // One level per hero class in class order, where 0 stands for a hero not yet unlocked.
        std::vector<int32_t> out;
        for (int32_t h = 0; h < HERO_CLASSES; ++h)
            out.push_back(g_pUserMgr->GetHeroLv(h));
        return out;
    }
    static int CountUsers()
    {
        // Tries every user slot up to MAX_USERS and counts those that hold a user.
        int n = 0;
        for (int32_t i = 0; i < CUserList::MAX_USERS; ++i)
            n += g_pUserMgr->GetUser(i) ? 1 : 0;
        return n;
    }
    // The save as it is on disk, read back into the profile.
    static void Reload()
    {
        // The name is copied out first, so the text passed to LoadUser does not change if loading
        // rewrites the setting it came from.
        char szSave[sizeof(g_GlobalSetting.m_szSaveName)];
        std::snprintf(szSave, sizeof(szSave), "%s", g_GlobalSetting.m_szSaveName);
        // Zeroed in memory, so a right value after the load can only have come from the file.
        g_pUserMgr->SetUserValue(UserValue::MaxScene, 0);
        ASSERT_TRUE(g_pUserMgr->LoadUser(szSave));
    }

    CGlobalSetting m_savedSetting;
    bool m_bSaved = false;
    std::unique_ptr<CTestSome> m_pSome;
};

TEST_F(TestProfileTest, TestLevelStartsAfreshWithWhatTheLevelsBelowUnlock)
{
    // 101 brings the special head, 102 the Mage's skill 304, 103 the Knight, 104 the Priest and
    // skill 404, 105 the Archer.
    const struct Case {
        // The level under test, followed by the hero levels in class order and the skills that
        // must be at level 1 or still at 0. For 104 the levels below are 101, 102 and 103: they
        // give skill 304 and the Knight, so the heroes are 1, 0, 1, 0, while 404 is still missing
        // because 104 itself brings it.
        int32_t lScene;
        std::vector<int32_t> vecHeroes;
        std::vector<int32_t> vecLearned;
        std::vector<int32_t> vecNotYet;
    } cases[] = {
        {101, {0, 0, 1, 0}, {}, {304}},
        {104, {1, 0, 1, 0}, {304}, {404}},
        {106, {1, 1, 1, 1}, {304, 404}, {303}},
    };
    g_pUserMgr->AddUser("Tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        // Leaves progress that a fresh start must wipe. In the 104 case, for example, the first
        // hero has to end at level 1 and not at the 7 set here.
        g_pUserMgr->SetUserValue(UserValue::Souls, 5000);
        g_pUserMgr->SetHeroLv(0, 7);
        g_pUserMgr->SetSkillLv(101, 3);
        ASSERT_TRUE(m_pSome->TestLevel(c.lScene)) << ::testing::PrintToString(m_log.errors);
        // The checks below read the saved file and not just the values TestLevel left in memory.
        ASSERT_NO_FATAL_FAILURE(Reload());
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), c.lScene);
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 0);
        EXPECT_EQ(HeroLevels(), c.vecHeroes);
        EXPECT_EQ(g_pUserMgr->GetSkillLv(101), 0);
        for (int32_t lSkill : c.vecLearned)
            EXPECT_EQ(g_pUserMgr->GetSkillLv(lSkill), 1) << lSkill;
        for (int32_t lSkill : c.vecNotYet)
            EXPECT_EQ(g_pUserMgr->GetSkillLv(lSkill), 0) << lSkill;
    }
}

TEST_F(TestProfileTest, TestAllRaisesEverythingAndFillsTheBagWithTheBest)
{
    g_pUserMgr->AddUser("Tester");
    ASSERT_TRUE(m_pSome->TestAll()) << ::testing::PrintToString(m_log.errors);
    ASSERT_NO_FATAL_FAILURE(Reload());
    EXPECT_EQ(HeroLevels(), (std::vector<int32_t>{20, 20, 20, 20})) << "the sample table's top";
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass)
        for (int32_t lSkill : g_pConfigMgr->GetActor(lClass)->lSkills)
            EXPECT_EQ(g_pUserMgr->GetSkillLv(lSkill), 3) << lSkill << ": every sample skill has three levels";
    const CContainer* pBag = g_pUserMgr->GetContainer(BAG);
    // -1 means the bag has no free place; the loop then confirms it by finding goods in each one.
    EXPECT_EQ(pBag->GetAEmptyLocation(), -1);
    for (int32_t lLoc = 0; lLoc < pBag->GetMaxSize(); ++lLoc) {
        const CGoods* pGoods = pBag->GetGoods(lLoc);
        ASSERT_NE(pGoods, nullptr);
        // Only the last two digits of the id are compared, so goods of different types can all
        // pass as long as each id ends in 05.
        EXPECT_EQ(pGoods->GetData().wGoodsId % 100, 5) << pGoods->GetData().wGoodsId;
    }
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 100000);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 201);
}

TEST_F(TestProfileTest, ATestProfileEntersItsLevel)
{
    for (const char* szUser : {"TestLevel", "TestAll"}) {
        SCOPED_TRACE(szUser);
        // Leaves any level entered by the previous round, so the second user has to enter 104 anew
        // instead of finding it already loaded.
        g_pSceneMgr->GotoMainScene();
        ASSERT_TRUE(m_pSome->TestProfile(szUser, 104)) << ::testing::PrintToString(m_log.errors);
        EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 104);
        EXPECT_EQ(g_pSceneMgr->GetSceneModule(), ScenePhase::SceneLoaded);
    }
}

TEST_F(TestProfileTest, TestProfilesAreMadeOnceAndOnlyUnderTheirNames)
{
    ASSERT_TRUE(m_pSome->TestProfile("TestSave", 104));
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 104);
    ASSERT_TRUE(m_pSome->TestProfile("TestAll", 110));
    // Same user, lower level: the highest scene has to drop from 104 to 103, so the profile is
    // built again even though the user already exists.
    ASSERT_TRUE(m_pSome->TestProfile("TestSave", 103));
    EXPECT_EQ(CountUsers(), 2) << "the second time the user is selected, not added";
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 103);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 0) << "the TestAll profile's souls stay with it";

    EXPECT_FALSE(m_pSome->TestProfile("Tester", 104));
    EXPECT_FALSE(m_pSome->TestProfile("TestSave", 199)) << "a scene the table lacks";
    // With TestSave and TestAll already there, these three bring the count to five, so a request
    // for the new name TestLevel has to be refused and the count must stay the same.
    for (const char* szName : {"Tester", "Tester2", "Tester3"})
        g_pUserMgr->AddUser(szName);
    EXPECT_FALSE(m_pSome->TestProfile("TestLevel", 104)) << "a sixth user would end the program";
    EXPECT_EQ(CountUsers(), 5);

    g_GlobalSetting.m_bDebug = 0;
    // Selects the profile whose highest scene is 201. Had one of the refused calls for level 101
    // gone through, the value would no longer be 201 unless TestAll had raised it again.
    g_pUserMgr->SelectUser("TestAll");
    EXPECT_FALSE(m_pSome->TestProfile("TestSave", 101));
    EXPECT_FALSE(m_pSome->TestLevel(101));
    EXPECT_FALSE(m_pSome->TestAll());
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 201);
}

}  // namespace
