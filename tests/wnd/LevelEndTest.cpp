// The windows that end a level, on the headless battle world with the real scene manager and
// control module on the sample scenes, and the game's windows made by the manager from the
// window script. The battle stage and the story stand aside: a test wins or loses the battle
// itself, and the control module's level-end sequence opens the windows. Clock and random source
// are the kit's, manual and seeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "combat/SkillHost.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/FileSystem.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LevelKit.h"
#include "tests/support/OverlayResMgr.h"
#include "ui/Button.h"
#include "ui/FontCreate.h"
#include "ui/ImageLoader.h"
#include "ui/StaticBitmap.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndFinishLevel.h"
#include "wnd/WndLevelEnd.h"
#include "wnd/WndMgr.h"
#include "wnd/WndNewSummon.h"
#include "wnd/WndTexts.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Monster.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/Soul.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

constexpr uint32_t FINISH_DELAY_MS = 1500;  // the control module's pause before the first window
// Frames(SLIDE_MS) after a window opens is how the tests get past its slide, since its buttons
// stay disabled until it is in place.
constexpr uint32_t SLIDE_MS = 500;          // any slide of these windows is over by then
constexpr uint32_t SOULS_MS = 20000;        // every soul is home by then
constexpr int32_t GATE_SCENE = 502;         // gates, not in the first chapter
constexpr int32_t FIRST_CHAPTER_SCENE = 105;
// The two skills differ in what their notice can show: 304 is listed by the Mage's class, so the
// notice names the Mage, while 106 is listed by no class and names nobody.
constexpr int32_t SKILL_OF_MAGE = 304;
constexpr int32_t SKILL_OF_NO_CLASS = 106;
constexpr int32_t MAGE = 2;

// The game's answers to the skills: icons from the interface's picture cache.
class CIconHost : public ISkillHost {
public:
    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) override { return g_pSceneMgr->IsInBattleRect(lTileX, lTileY); }
    IBitmap* LoadImage(const char* szName) override { return CImageLoader::Get()->Load(szName); }
};

// One language of the game: the window script and font face belong together, lLanguage is what the
// settings hold for it, and szSuffix goes before ".bmp" in the picture names, so the second
// language's picture of window 71 is wnd_71_ch.bmp.
struct SLanguage {
    const char* szScript;
    const char* szFace;
    int32_t lLanguage;
    const char* szSuffix;
};
constexpr SLanguage LANGUAGES[] = {{"Window_EN.res", "01.ttf", 0, ""}, {"Window_CH.res", "02.ttf", 1, "_ch"}};

// How Push presses a button. The two keys go to the window manager without naming a button, so
// only Click can choose one.
enum class Press { Enter, Space, Click };

// Every test goes the same way: ToBattle loads a level and starts its battle, the test calls
// WinBattle or LoseBattle, and frames are run until the level-end windows open and slide in. The
// tests then press buttons through the window manager and read the phase, the things in the scene,
// the souls and the save.
class LevelEndTest : public test::QuietSceneWindowsTest {
protected:
    // The control module stays: it leads a won level through its notices.
    LevelEndTest()
    {
        m_nStandIns = 2;
        m_bHeroes = true;
    }
    void StartSceneWindows() override
    {
        // The host in place before is remembered, as the icon host is a member of this fixture and
        // the global pointer must not outlive it.
        m_pOldSkillHost = g_pSkillHost;
        g_pSkillHost = &m_iconHost;
        StartWindowsIn(LANGUAGES[0]);
    }
    void TearDown() override
    {
        // The base is torn down first, so what it releases still finds the icon host. The old host
        // is put back only if the global still points at ours; a host set by somebody else in
        // between is left alone.
        QuietSceneWindowsTest::TearDown();
        if (g_pSkillHost == &m_iconHost)
            g_pSkillHost = m_pOldSkillHost;
    }

    // The game's windows from the language's script and face.
    void StartWindowsIn(const SLanguage& lang)
    {
        // Windows started earlier go first: SetUp has already started one language when a test
        // asks for another. Then the order is fixed: the script gives the desktop its root, and
        // the fonts and the language are set before the manager's Init makes the windows.
        StopWindows();
        g_pScript_Wnd = g_pResMgr->OpenResScript(lang.szScript, 0, "");
        ASSERT_NE(g_pScript_Wnd, nullptr);
        XDesktop* pDesktop = CWndSysHelper::Init(nullptr, m_screen.Get(), g_pTimeAxisNormal, g_pFileSystem[FS_UI],
                                                 g_pScript_Wnd->GetRoot(), &m_log, g_pCanvasMgr, nullptr);
        ASSERT_NE(pDesktop, nullptr);
        m_bWindows = true;
        XFontCreate::Get()->SetFaceName(lang.szFace);
        pDesktop->SetDefaultFont(XFontCreate::Get()->GetFont(12));
        pDesktop->SetButtonFont(XFontCreate::Get()->GetOutlineFont(12));
        g_GlobalSetting.m_lLanguage = lang.lLanguage;
        ASSERT_TRUE(g_pWndMgr->Init()) << ::testing::PrintToString(m_log.errors);
    }

    // The tables and skills read again in the language, as the game reads them at start; the
    // heroes are made again from them. What the first reading gave stays until the test ends.
    void ReadTablesIn(int32_t lLanguage)
    {
        // The language in the settings tells which tables are loaded, so this must be called
        // before StartWindowsIn, which sets the same field. The other way round the two would
        // already be equal here and the old tables would stay.
        if (g_GlobalSetting.m_lLanguage == lLanguage)
            return;
        // Scene and heroes are released while the tables they were made from are still in place;
        // only then are the tables exchanged.
        g_pSceneMgr->Release();
        g_pHeroMgr->Release();
        g_GlobalSetting.m_lLanguage = lLanguage;
        // Moved aside instead of destroyed, so pointers into the earlier tables stay valid. The
        // same is done with the skills below.
        m_vecEarlierTables.push_back(std::move(m_pConfig));
        m_pConfig = std::make_unique<CConfigMgr>();
        g_pConfigMgr = m_pConfig.get();
        ASSERT_TRUE(m_pConfig->Init()) << ::testing::PrintToString(m_log.errors);
        m_vecEarlierSkills.push_back(std::move(m_pSkills));
        m_pSkills = std::make_unique<CSkillMgr>();
        g_pSkillMgr = m_pSkills.get();
        ASSERT_TRUE(m_pSkills->Init()) << ::testing::PrintToString(m_log.errors);
        ASSERT_TRUE(g_pHeroMgr->Init()) << ::testing::PrintToString(m_log.errors);
    }

    // Zero says that the key was taken. It is also zero while a window slides in and its button is
    // still disabled, so the tests check what the key changed as well.
    static int Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0); }
    template <class T>
    static T* Wnd(WndId eId)
    {
        // Null when the window is missing or is of another class than T.
        return dynamic_cast<T*>(g_pWndMgr->GetWnd(ToInt(eId)));
    }
    static CWndFinishLevel* Finish() { return Wnd<CWndFinishLevel>(WndId::FinishLevel); }
    static void Click(XControlBase* pCtl)
    {
        // The mouse goes to the middle of the button, so a button from x 100 to 196 is hit at 148.
        // The move comes before the press, as with a real mouse, and all three messages pass
        // through the window manager, not straight to the control.
        RECT rc;
        pCtl->GetRect(&rc);
        const LPARAM lPos = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, lPos);
        g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPos);
        g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, lPos);
    }
    // Frames until the window shows, at most the control module's pause and a frame; false
    // when it did not.
    bool FramesUntilShown(WndId eWnd)
    {
        // The window is looked for before each frame, so one already open costs no frame. With <=
        // the loop runs one frame more than the pause holds when the pause is a whole number of
        // frames.
        for (uint32_t u = 0; u <= FINISH_DELAY_MS && !Shown(eWnd); u += test::BATTLE_FRAME_MS)
            Frame();
        return Shown(eWnd);
    }
    // Frames until the phase leaves; false past the limit.
    bool FramesWhile(ScenePhase ePhase, uint32_t uLimitMs)
    {
        // The result is read from the phase and not from the time, so a change in the very last
        // frame still counts.
        for (uint32_t u = 0; u < uLimitMs && Phase() == ePhase; u += test::BATTLE_FRAME_MS)
            Frame();
        return Phase() != ePhase;
    }
    // The level loaded and its battle running, with what the test changes in its record.
    void ToBattle(int32_t lScene, const std::function<void(SceneInfo&)>& change = {})
    {
        // The order matters: the record can be changed only once the scene is loaded, and must be
        // changed before the battle starts from it. A fatal failure in here only leaves this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        if (change) {
            ASSERT_NO_FATAL_FAILURE(ChangeScene(change));
        }
        // The camera at the base, as the intro leaves it: what lies out of view is swept.
        const POINT ptBase = g_pSceneMgr->GetSceneInfo().m_ptBase;
        g_pSceneMgr->MoveCamera(ptBase.x, ptBase.y, false);
        // BattleReady is asked for, but the phase must already be Battle when the call returns; no
        // frame is run in between.
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
    }
    // Won, with neither a new hero nor a new skill, and the finish window in place.
    void WinToFinish(int32_t lScene, const std::function<void(SceneInfo&)>& change = {})
    {
        // The hero and the skill are cleared first and the caller's change comes after, so it can
        // still set either of them. -1 stands for no hero and 0 for no skill. The level must have
        // gates, or another window than the finish window would open.
        ASSERT_NO_FATAL_FAILURE(ToBattle(lScene, [&change](SceneInfo& info) {
            info.m_lNewHero = -1;
            info.m_lNewSkill = 0;
            if (change)
                change(info);
        }));
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        ASSERT_TRUE(FramesUntilShown(WndId::FinishLevel));
        // Next is enabled only when the slide is over, so after this the window takes keys and
        // clicks.
        Frames(SLIDE_MS);
        ASSERT_TRUE(Finish()->GetNextButton()->IsEnabled());
    }
    // The gates still standing, by UID and in the order the scene lists its things. The tests
    // compare whole lists, so the order counts; UIDs can still be compared after a gate is gone,
    // where a pointer could not be used.
    static std::vector<int32_t> Gates()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        std::vector<int32_t> vecUIDs;
        // The kind is tested before the static_cast, which checks nothing itself.
        for (IMapThing* p : vecThings)
            if (p->GetKind() == ThingKind::Monster &&
                static_cast<IMonster*>(p)->GetMonsterId() == ToInt(MonsterId::Gate))
                vecUIDs.push_back(p->GetUID());
        return vecUIDs;
    }
    // One entry for each soul piece still in the air, so the size counts the pieces and the sum is
    // what is yet to be paid.
    static std::vector<int32_t> SoulAmounts()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        std::vector<int32_t> vec;
        for (IMapThing* p : vecThings)
            if (p->GetKind() == ThingKind::SoulExp)
                vec.push_back(static_cast<CSoulExp*>(p)->GetAmount());
        return vec;
    }
    // What a slot pays in the scene, before its random rounding.
    static int64_t SlotProduct()
    {
        const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
        // The first factor is widened before the multiplication, so the whole product is worked
        // out in 64 bits. The monster level is looked up by the scene's chapter, and the scene
        // must have a cage.
        return static_cast<int64_t>(g_pConfigMgr->GetMonsterLv(scene.m_lChapter).lSoulBase) *
            scene.m_pCage->m_lTotalTime * 20;
    }
    static int32_t Souls() { return g_pUserMgr->GetUserValue(UserValue::Souls); }
    // pButton is used for a click alone. With a key the window picks the button itself: OK on a
    // notice, next on the finish window, restart on the defeat window. A case that uses a key must
    // therefore expect that button.
    void Push(Press ePress, XControlBase* pButton)
    {
        switch (ePress) {
        case Press::Enter: EXPECT_EQ(Key(VK_RETURN), 0) << "taken"; break;
        case Press::Space: EXPECT_EQ(Key(VK_SPACE), 0) << "taken"; break;
        case Press::Click: Click(pButton); break;
        }
    }
    CIconHost m_iconHost;
    ISkillHost* m_pOldSkillHost = nullptr;
    // Earlier tables and skills, kept by ReadTablesIn so that what still points into them stays
    // valid.
    std::vector<std::unique_ptr<CConfigMgr>> m_vecEarlierTables;
    std::vector<std::unique_ptr<CSkillMgr>> m_vecEarlierSkills;
};

// The windows of which only the expected one may show, apart from a notice that is still sliding
// out.
constexpr WndId LEVEL_END_WNDS[] = {WndId::NewSummon, WndId::NewSkill, WndId::FinishLevel, WndId::NextLevel,
                                    WndId::FailLevel};

// Only the first window is waited for. Each later one must be there as soon as OK is pressed on
// the notice before it, with no frame between. In the last case the hero notice opens the skill
// notice, and that one the next-level window.
TEST_F(LevelEndTest, AWonLevelShowsItsNoticesInTurnThenItsVictoryWindow)
{
    struct Case {
        const char* szWhy;
        int32_t lScene;
        int32_t lNewHero;
        int32_t lNewSkill;
        std::vector<WndId> windows;  // in turn, each at once after the one before
        Press ePress;                // of the notices
    };
    const Case cases[] = {
        {"neither: the victory at once", GATE_SCENE, -1, 0, {WndId::FinishLevel}, Press::Enter},
        {"gate-less: the next level at once", SAMPLE_SCENE, -1, 0, {WndId::NextLevel}, Press::Enter},
        {"a hero, then the victory", GATE_SCENE, 1, 0, {WndId::NewSummon, WndId::FinishLevel}, Press::Space},
        {"a skill, then the victory", GATE_SCENE, -1, SKILL_OF_MAGE, {WndId::NewSkill, WndId::FinishLevel},
         Press::Click},
        {"the special head and a skill", SAMPLE_SCENE, HERO_CLASS_SPECIAL, SKILL_OF_MAGE,
         {WndId::NewSummon, WndId::NewSkill, WndId::NextLevel}, Press::Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(c.lScene, [&c](SceneInfo& info) {
            info.m_lNewHero = c.lNewHero;
            info.m_lNewSkill = c.lNewSkill;
        }));
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        ASSERT_TRUE(FramesUntilShown(c.windows[0]));
        for (size_t i = 0; i < c.windows.size(); ++i) {
            const WndId eWnd = c.windows[i];
            SCOPED_TRACE(ToInt(eWnd));
            ASSERT_TRUE(Shown(eWnd));
            for (WndId eOther : LEVEL_END_WNDS) {
                // The window before this one was closed a moment ago and may still be sliding out,
                // so it is passed over. The test for i == 0 comes first, as i - 1 would wrap round
                // there.
                if (eOther != eWnd && (i == 0 || eOther != c.windows[i - 1])) {
                    EXPECT_FALSE(Shown(eOther));
                }
            }
            // The last window is the victory or the next-level window, not a notice with an OK
            // button, so the loop ends before the cast.
            if (i + 1 == c.windows.size())
                break;
            // Both notices are reached through their common class, so one loop serves a hero and a
            // skill.
            auto* pNotice = Wnd<CWndNewItem>(eWnd);
            ASSERT_NE(pNotice, nullptr);
            EXPECT_FALSE(pNotice->GetOKButton()->IsEnabled()) << "not while it slides in";
            // No frame has run since the window opened, so OK is still disabled: the key is taken
            // but must not open the next window.
            EXPECT_EQ(Key(VK_RETURN), 0);
            ASSERT_FALSE(Shown(c.windows[i + 1])) << "a key before OK is enabled does nothing";
            Frames(SLIDE_MS);
            ASSERT_TRUE(pNotice->GetOKButton()->IsEnabled());
            Push(c.ePress, pNotice->GetOKButton());
        }
        Frames(SLIDE_MS);
        for (WndId eWnd : {WndId::NewSummon, WndId::NewSkill})
            EXPECT_FALSE(Shown(eWnd)) << "slid out";
        // The next case enters its scene afresh, with a record that this case has not changed.
        g_pSceneMgr->Release();
    }
}

// The notices are opened by message, without a battle, and the level before and after is compared.
// A level of 0 goes up to 1, while a hero at 4 or a skill at 3 stays where it is.
TEST_F(LevelEndTest, TheNoticesUnlockOnlyWhatIsNotThereYetAndNameTheHero)
{
    struct Case {
        const char* szWhy;
        WndId eWnd;
        // The first argument of the open message: a hero class for the hero notice, a skill id for
        // the skill notice.
        int32_t a;
        int32_t lLevelBefore;
        int32_t lLevelAfter;
        int32_t lShownClass;
        const char* szMessage;
    };
    const Case cases[] = {
        {"a new hero is summonable", WndId::NewSummon, 1, 0, 1, 1, "You can summon Archer now!"},
        {"a levelled hero keeps its level", WndId::NewSummon, 1, 4, 4, 1, "You can summon Archer now!"},
        {"the special head has no level", WndId::NewSummon, HERO_CLASS_SPECIAL, 0, 0, HERO_CLASS_SPECIAL,
         "You can summon Stone Golem now!"},
        {"a new skill is learned", WndId::NewSkill, SKILL_OF_MAGE, 0, 1, MAGE, "Mage gains a new skill!"},
        {"a learned skill keeps its level", WndId::NewSkill, SKILL_OF_MAGE, 3, 3, MAGE, "Mage gains a new skill!"},
        {"a skill no class lists names no hero", WndId::NewSkill, SKILL_OF_NO_CLASS, 0, 1, CWndNewItem::NO_CLASS, ""},
    };
    ASSERT_TRUE(g_pSceneMgr->EnterScene(GATE_SCENE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        const bool bHero = c.eWnd == WndId::NewSummon;
        // Read anew at each call. The special head is no class below HERO_CLASSES, so there is no
        // level to ask for and it counts as 0.
        const auto level = [&] {
            return bHero ? (c.a < HERO_CLASSES ? g_pUserMgr->GetHeroLv(c.a) : 0) : g_pUserMgr->GetSkillLv(c.a);
        };
        // All other heroes start at 0, so a notice that unlocks the wrong one is caught below. For
        // a skill every hero is at 0 and must stay there.
        for (int32_t i = 0; i < HERO_CLASSES; ++i)
            g_pUserMgr->SetHeroLv(i, bHero && i == c.a ? c.lLevelBefore : 0);
        if (!bHero)
            g_pUserMgr->SetSkillLv(c.a, c.lLevelBefore);

        g_pWndMgr->SendWndMsg(ToInt(c.eWnd), WND_MSG_OPEN, c.a, 0);
        EXPECT_EQ(level(), c.lLevelAfter);
        for (int32_t i = 0; i < HERO_CLASSES; ++i) {
            if (!bHero || i != c.a) {
                EXPECT_EQ(g_pUserMgr->GetHeroLv(i), 0) << "hero " << i;
            }
        }
        auto* pNotice = Wnd<CWndNewItem>(c.eWnd);
        EXPECT_EQ(pNotice->GetShownClass(), c.lShownClass);
        if (bHero) {
            auto* pWnd = Wnd<CWndNewSummon>(c.eWnd);
            EXPECT_STREQ(pWnd->GetMessageCtl()->GetCaption(), c.szMessage);
            // The special head's name is not in the actor table but in its own summon record.
            const char* szName =
                c.a == HERO_CLASS_SPECIAL ? g_FifthSummonInfo.szName : g_pConfigMgr->GetActor(c.a)->szName;
            EXPECT_STREQ(pWnd->GetNameCtl()->GetCaption(), szName);
        } else {
            auto* pWnd = Wnd<CWndNewSkill>(c.eWnd);
            EXPECT_STREQ(pWnd->GetMessageCtl()->GetCaption(), c.szMessage);
            EXPECT_STREQ(pWnd->GetNameCtl()->GetCaption(), g_pSkillMgr->GetSkillFirstLv(c.a)->GetName());
            // Tested for null first, since the comparison below would also hold if both pictures
            // were missing.
            EXPECT_NE(pWnd->GetIconCtl()->GetBackImage(), nullptr);
            EXPECT_EQ(pWnd->GetIconCtl()->GetBackImage(), g_pSkillMgr->GetSkillFirstLv(c.a)->GetIcon());
        }
        // Drawn with or without a figure.
        Frames(SLIDE_MS);
        CWndSysHelper::Paint(m_screen.Get());
        // Closed by hand, as OK is not pressed here, so the next case opens its notice from a
        // closed window.
        pNotice->Show(false);
    }
}

TEST_F(LevelEndTest, ANewSkillWithoutAFirstLevelEndsTheProgram)
{
    // The scene table lets no such id through; one that came would be a broken table.
    m_log.bEchoErrors = true;
    ASSERT_TRUE(g_pSceneMgr->EnterScene(GATE_SCENE));
    // The premise of the test: without it the program could end for some other reason.
    ASSERT_EQ(g_pSkillMgr->GetSkillFirstLv(999), nullptr);
    // The statement runs in a child process, so the test itself goes on. The text is matched
    // against what the child writes to the error stream, which is why the log echoes its errors.
    EXPECT_DEATH(g_pWndMgr->SendWndMsg(ToInt(WndId::NewSkill), WND_MSG_OPEN, 999, 0), "skill 999 has no level 1");
}

TEST_F(LevelEndTest, ANoticeWhoseHeroIsGoneDrawsNoFigure)
{
    // The hero manager without its heroes: the figure's source is missing.
    ASSERT_TRUE(g_pSceneMgr->EnterScene(GATE_SCENE));
    // The scene stays loaded; only the heroes go. The notices must still open, slide in and be
    // painted.
    g_pHeroMgr->Release();
    for (WndId eWnd : {WndId::NewSummon, WndId::NewSkill}) {
        SCOPED_TRACE(ToInt(eWnd));
        g_pWndMgr->SendWndMsg(ToInt(eWnd), WND_MSG_OPEN, eWnd == WndId::NewSummon ? MAGE : SKILL_OF_MAGE, 0);
        Frames(SLIDE_MS);
        ASSERT_TRUE(Shown(eWnd));
        CWndSysHelper::Paint(m_screen.Get());
        g_pWndMgr->ShowWnd(ToInt(eWnd), false);
    }
    // The heroes are made again, since they were released by hand in the middle of a loaded scene.
    ASSERT_TRUE(g_pHeroMgr->Init());
}

TEST_F(LevelEndTest, TheFirstChapterOffersNoWayBackAndTheDefeatCentresItsRestart)
{
    struct Case {
        const char* szWhy;
        int32_t lScene;
        bool bWayBack;
        int nRestartX;  // from the defeat window's left
    };
    // Without a way back the restart button stands in the middle: (360 - 96) / 2 = 132 from the
    // window's left. With one it keeps its gap from the right edge, at 264 less RESTART_RIGHT_GAP.
    const Case cases[] = {
        {"the first chapter", FIRST_CHAPTER_SCENE, false, (360 - 96) / 2},
        {"a later chapter", GATE_SCENE, true, 360 - CWndFailLevel::RESTART_RIGHT_GAP - 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(WinToFinish(c.lScene));
        CWndFinishLevel* pFinish = Finish();
        EXPECT_EQ(pFinish->GetBackButton()->IsVisible(), c.bWayBack);
        EXPECT_EQ(pFinish->GetRestartButton()->IsVisible(), c.bWayBack);
        EXPECT_TRUE(pFinish->GetNextButton()->IsVisible());
        EXPECT_STREQ(pFinish->GetTitleCtl()->GetCaption(), GetWndText(WndTextId::LevelDone));
        g_pSceneMgr->Release();

        // The record is left as it is: a lost level shows no notice for its new hero or skill.
        ASSERT_NO_FATAL_FAILURE(ToBattle(c.lScene));
        ASSERT_TRUE(g_pSceneMgr->LoseBattle());
        auto* pFail = Wnd<CWndFailLevel>(WndId::FailLevel);
        // No frame is run before this: the defeat window opens within LoseBattle, without the
        // pause that follows a victory.
        ASSERT_TRUE(Shown(WndId::FailLevel));
        EXPECT_FALSE(pFail->GetRestartButton()->IsEnabled()) << "not while it rises";
        Frames(SLIDE_MS);
        ASSERT_TRUE(pFail->GetRestartButton()->IsEnabled());
        EXPECT_EQ(pFail->GetBackButton()->IsVisible(), c.bWayBack);
        RECT rcWnd, rcRestart;
        pFail->GetRect(&rcWnd);
        pFail->GetRestartButton()->GetRect(&rcRestart);
        // A window 200 high in the middle of a screen 600 high has its top at 200.
        EXPECT_EQ(rcWnd.top, (600 - 200) / 2) << "risen to the middle";
        EXPECT_EQ(rcRestart.left - rcWnd.left, c.nRestartX);
        g_pSceneMgr->Release();
    }
}

// Nothing moves on by itself: the phase stays BattleLost until a button is pressed, then changes
// within the press, before another frame. Enter takes restart, so the way back is tried with a
// click only.
TEST_F(LevelEndTest, TheDefeatGoesBackOrStartsTheLevelAgain)
{
    struct Case {
        const char* szWhy;
        Press ePress;
        bool bBack;
        ScenePhase eThen;
    };
    const Case cases[] = {
        {"restart by Enter", Press::Enter, false, ScenePhase::SceneLoaded},
        {"restart by a click", Press::Click, false, ScenePhase::SceneLoaded},
        {"back to the chapters", Press::Click, true, ScenePhase::ChapterSelect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE));
        ASSERT_TRUE(g_pSceneMgr->LoseBattle());
        auto* pFail = Wnd<CWndFailLevel>(WndId::FailLevel);
        Frames(SLIDE_MS);
        EXPECT_EQ(Phase(), ScenePhase::BattleLost);
        Push(c.ePress, c.bBack ? pFail->GetBackButton() : pFail->GetRestartButton());
        EXPECT_EQ(Phase(), c.eThen);
        EXPECT_FALSE(Shown(WndId::FailLevel));
        g_pSceneMgr->Release();
    }
}

TEST_F(LevelEndTest, TheLastLevelHidesNextYetEnterTakesTheWayOn)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(ToInt(SceneId::Devil)));
    ASSERT_TRUE(g_pSceneMgr->WinBattle());
    ASSERT_TRUE(FramesUntilShown(WndId::FinishLevel));
    // Sliding in, the buttons wait: a press now would have stopped the slide and kept them off.
    EXPECT_EQ(Key(VK_RETURN), 0);
    Frames(SLIDE_MS);
    CWndFinishLevel* pFinish = Finish();
    // Next is hidden on this level but still enabled, and Enter goes by that alone. If hiding it
    // also disabled it, the keyboard would have no way on from here.
    ASSERT_TRUE(pFinish->GetNextButton()->IsEnabled());
    EXPECT_FALSE(pFinish->IsSlidOut());
    EXPECT_FALSE(pFinish->GetNextButton()->IsVisible());
    EXPECT_STREQ(pFinish->GetTitleCtl()->GetCaption(), GetWndText(WndTextId::DevilDefeated));
    EXPECT_EQ(Key(VK_RETURN), 0);
    EXPECT_FALSE(pFinish->GetNextButton()->IsEnabled()) << "pressed";
    // The press does not leave the level at once; the souls still in the air are waited for.
    ASSERT_TRUE(FramesWhile(ScenePhase::BattleWon, SOULS_MS));
    // After the last chapter's last level, the chapters.
    EXPECT_EQ(Phase(), ScenePhase::ChapterSelect);
    EXPECT_FALSE(Shown(WndId::FinishLevel));
}

// Follows the gates one at a time from the scene into the slots, then checks the souls they paid
// against the range that the rounding allows.
TEST_F(LevelEndTest, FiveGatesFillTheSlotsInTheOrderTheyAreFoundAndEachPaysItsSouls)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE, [](SceneInfo& info) {
        info.m_lNewHero = -1;
        info.m_lNewSkill = 0;
    }));
    const std::vector<int32_t> vecGates = Gates();
    ASSERT_EQ(vecGates.size(), 5u);
    ASSERT_TRUE(g_pSceneMgr->WinBattle());
    Frames(FINISH_DELAY_MS);
    CWndFinishLevel* pFinish = Finish();
    ASSERT_TRUE(Shown(WndId::FinishLevel));
    // No gate has gone yet when the window opens.
    for (int i = 0; i < CWndFinishLevel::SLOTS; ++i)
        EXPECT_FALSE(pFinish->IsSlotFull(i));
    const int32_t lSoulsBefore = Souls();
    // Once in place, a gate goes at each 200 ms tick, the first found first, into the next slot.
    for (size_t k = 0; k < vecGates.size(); ++k) {
        SCOPED_TRACE(k);
        // Round k waits until one of the 5 - k gates left is gone. The first wait also holds the
        // window's slide, so only the later ones are held to GATES_MS.
        uint32_t uWaited = 0;
        for (; uWaited < 1000 && Gates().size() == vecGates.size() - k; uWaited += test::BATTLE_FRAME_MS)
            Frame();
        if (k > 0) {
            EXPECT_LE(uWaited, static_cast<uint32_t>(CWndFinishLevel::GATES_MS));
        }
        // After round k the gates from k + 1 on must remain, in their order: four after the first
        // round, none after the fifth.
        EXPECT_EQ(Gates(), std::vector<int32_t>(vecGates.begin() + static_cast<std::ptrdiff_t>(k) + 1, vecGates.end()));
        for (int i = 0; i < CWndFinishLevel::SLOTS; ++i) {
            const auto& flights = pFinish->GetFlights();
            // A slot counts as taken when its sword has landed or is still on its way, since early
            // swords may land while later gates are leaving.
            const bool bTaken = pFinish->IsSlotFull(i) ||
                std::any_of(flights.begin(), flights.end(), [i](const auto& f) { return f.nSlot == i; });
            EXPECT_EQ(bTaken, i <= static_cast<int>(k)) << "slot " << i;
        }
    }
    // Landed: every slot is full, and each paid ten pieces of its share.
    const int64_t llProduct = SlotProduct();
    // With a product of 0 the bounds below would allow a victory that pays next to nothing.
    ASSERT_GT(llProduct, 0);
    // The whole part of a slot's amount, which the random rounding can only raise.
    const int32_t lLow = static_cast<int32_t>(llProduct / 1000);
    Frames(1000);
    EXPECT_TRUE(pFinish->GetFlights().empty());
    for (int i = 0; i < CWndFinishLevel::SLOTS; ++i)
        EXPECT_TRUE(pFinish->IsSlotFull(i)) << i;
    Frames(SOULS_MS);
    EXPECT_FALSE(g_pSceneMgr->HasSoulExp());
    const int32_t lGained = Souls() - lSoulsBefore;
    // Each slot's amount, split in ten and rounded up by at most one a piece.
    EXPECT_GE(lGained, 5 * (lLow / 10) * 10);
    // The 2 leaves room for both roundings: 59 raised to 60 gives 6 a piece, and one more makes 7,
    // which is 59 / 10 + 2. With lLow at 57 the five slots together pay between 250 and 350.
    EXPECT_LE(lGained, 5 * (lLow / 10 + 2) * 10);
    EXPECT_TRUE(pFinish->IsSaved());
    EXPECT_EQ(Phase(), ScenePhase::BattleWon) << "nothing chosen yet";
}

// The press comes while some gates still stand. What the souls must reach is worked out from the
// press itself, and the level may be left only when they have reached it.
TEST_F(LevelEndTest, AButtonBeforeEveryGateFlewPaysEverySlotAtOnceAndMovesOnAfterTheLastSoul)
{
    struct Case {
        const char* szWhy;
        int32_t lScene;
        Press ePress;
        const char* szButton;
        ScenePhase eThen;
        int32_t lThenScene;
    };
    const Case cases[] = {
        {"next", 109, Press::Space, "next", ScenePhase::SceneLoaded, 110},
        {"restart", GATE_SCENE, Press::Click, "restart", ScenePhase::SceneLoaded, GATE_SCENE},
        {"back", GATE_SCENE, Press::Click, "back", ScenePhase::ChapterSelect, ToInt(SceneId::Title)},
        {"next, past the chapter's last", GATE_SCENE, Press::Click, "next", ScenePhase::ChapterSelect,
         ToInt(SceneId::Title)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(WinToFinish(c.lScene));
        CWndFinishLevel* pFinish = Finish();
        int nUnpaid = 0;
        // One tick's time lets gates begin to leave but not all of them, which the next line makes
        // sure of.
        Frames(CWndFinishLevel::GATES_MS);
        ASSERT_FALSE(Gates().empty());
        // A slot whose sword is still in flight counts as unpaid, as the press has to pay it too.
        // It is counted before the press, which fills every slot.
        for (int i = 0; i < CWndFinishLevel::SLOTS; ++i)
            nUnpaid += pFinish->IsSlotFull(i) ? 0 : 1;
        // The table names the button because the window is found only once the level is won.
        XButton* pButton = std::string(c.szButton) == "next" ? pFinish->GetNextButton()
            : std::string(c.szButton) == "back"              ? pFinish->GetBackButton()
                                                             : pFinish->GetRestartButton();
        Push(c.ePress, pButton);
        // Paid at once: no gate, no flight, every slot full, ten pieces each in the air.
        EXPECT_TRUE(Gates().empty());
        EXPECT_TRUE(pFinish->GetFlights().empty());
        for (int i = 0; i < CWndFinishLevel::SLOTS; ++i)
            EXPECT_TRUE(pFinish->IsSlotFull(i)) << i;
        const std::vector<int32_t> vecSouls = SoulAmounts();
        // At least, not exactly: a slot that was full before the press may still have pieces in
        // the air. With four slots unpaid there must be 40 or more.
        EXPECT_GE(vecSouls.size(), static_cast<size_t>(nUnpaid * CWndFinishLevel::SOUL_PIECES))
            << "the pieces of the slots paid at the press";
        int32_t lInAir = 0;
        for (int32_t l : vecSouls)
            lInAir += l;
        // Read before another frame runs, so the souls already in and those in the air belong to
        // the same moment and their sum is the exact end.
        const int32_t lSouls = Souls();
        EXPECT_FALSE(pFinish->GetNextButton()->IsEnabled());
        // The way is taken only once every piece is home, and the won level keeps them.
        ASSERT_TRUE(FramesWhile(ScenePhase::BattleWon, SOULS_MS));
        // An exact sum: no piece may be lost or paid twice when the level is left.
        EXPECT_EQ(Souls(), lSouls + lInAir);
        EXPECT_EQ(Phase(), c.eThen);
        EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, c.lThenScene);
        EXPECT_FALSE(Shown(WndId::FinishLevel));
        g_pSceneMgr->Release();
    }
}

// Seven gates for five slots: the last two must vanish without filling a slot or paying, whether
// the gates go one by one or all at a press.
TEST_F(LevelEndTest, AGateWithoutASlotGoesWithoutFlightOrSouls)
{
    struct Case {
        const char* szWhy;
        bool bPressAtOnce;
    };
    const Case cases[] = {{"flown one by one", false}, {"paid at a press", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE, [](SceneInfo& info) {
            info.m_lNewHero = -1;
            info.m_lNewSkill = 0;
        }));
        // Two gates more than the battle sets.
        const RECT rc = g_pSceneMgr->GetBattleRect();
        // The two gates are set at columns 2 and 4 from the battle's left edge, both two rows
        // below its top.
        for (int32_t i = 0; i < 2; ++i) {
            CMonsterCreateInfo info;
            info.lMonsterId = ToInt(MonsterId::Gate);
            info.ptTile = POINT{rc.left + 2 + 2 * i, rc.top + 2};
            ASSERT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
        }
        ASSERT_EQ(Gates().size(), 7u);
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        Frames(FINISH_DELAY_MS + SLIDE_MS);
        CWndFinishLevel* pFinish = Finish();
        ASSERT_TRUE(pFinish->GetNextButton()->IsEnabled());
        // The most swords seen in flight at once. It stays 0 in the case that presses a button,
        // where no frames are watched.
        size_t nMostFlights = 0;
        if (c.bPressAtOnce) {
            Click(pFinish->GetRestartButton());
        } else {
            // Long enough for all seven: at a gate each 200 ms the last one goes after about 1400
            // ms.
            for (uint32_t u = 0; u < 3000; u += test::BATTLE_FRAME_MS) {
                Frame();
                nMostFlights = std::max(nMostFlights, pFinish->GetFlights().size());
                for (const CWndFinishLevel::SFlight& f : pFinish->GetFlights())
                    EXPECT_LT(f.nSlot, CWndFinishLevel::SLOTS);
            }
        }
        EXPECT_TRUE(Gates().empty()) << "every gate goes";
        EXPECT_LE(nMostFlights, static_cast<size_t>(CWndFinishLevel::SLOTS));
        // The count stops at the last slot and does not run on to seven.
        EXPECT_EQ(pFinish->GetNextSlot(), CWndFinishLevel::SLOTS);
        if (c.bPressAtOnce) {
            // Counted before another frame, so no piece has come home yet: five slots of ten make
            // 50, where seven gates would have made 70.
            EXPECT_EQ(SoulAmounts().size(), static_cast<size_t>(CWndFinishLevel::SLOTS * CWndFinishLevel::SOUL_PIECES))
                << "five slots' pieces, none for the two gates beyond";
        }
        g_pSceneMgr->Release();
    }
}

TEST_F(LevelEndTest, ALevelLeftAnotherWayTakesNoGateOfTheNextBattle)
{
    ASSERT_NO_FATAL_FAILURE(WinToFinish(GATE_SCENE));
    // The level closed and entered again before its window is done with it.
    g_pSceneMgr->Release();
    ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE));
    const std::vector<int32_t> vecGates = Gates();
    ASSERT_EQ(vecGates.size(), 5u);
    // Five ticks of the finish window's 200 ms: had it kept on taking gates, the new battle would
    // have lost its own by now.
    Frames(1000);
    EXPECT_EQ(Gates(), vecGates);
    EXPECT_FALSE(Shown(WndId::FinishLevel));
    EXPECT_TRUE(Finish()->GetFlights().empty());
    EXPECT_EQ(Phase(), ScenePhase::Battle);
}

// The save on disk is compared with the one the present state would give: equal means just saved,
// different means the state has moved on since.
TEST_F(LevelEndTest, TheVictoryIsSavedOnOpenAndOnceMoreWhenTheSoulsAreIn)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE, [](SceneInfo& info) {
        info.m_lNewHero = -1;
        info.m_lNewSkill = 0;
    }));
    ASSERT_TRUE(g_pSceneMgr->WinBattle());
    // Set after the victory and before the window opens, so the first save can match only if it is
    // made on opening.
    g_pUserMgr->SetUserValue(UserValue::Souls, 1234);
    Frames(FINISH_DELAY_MS);
    ASSERT_TRUE(Shown(WndId::FinishLevel));
    EXPECT_EQ(SaveOnDisk(), AssembledSave()) << "saved as it opens";
    CWndFinishLevel* pFinish = Finish();
    // Runs to the first soul that comes in, which puts the state ahead of the file.
    while (!pFinish->IsSaved() && Souls() == 1234)
        Frame();
    EXPECT_NE(SaveOnDisk(), AssembledSave()) << "the souls coming in are not saved one by one";
    Frames(SOULS_MS);
    ASSERT_TRUE(pFinish->IsSaved());
    EXPECT_GT(Souls(), 1234);
    EXPECT_EQ(SaveOnDisk(), AssembledSave()) << "saved once every soul is in";
    // A change after the last save. Had the window gone on saving, the file would have caught up
    // with it and the two would be equal again.
    g_pUserMgr->SetUserValue(UserValue::Souls, 99);
    Frames(1000);
    EXPECT_NE(SaveOnDisk(), AssembledSave()) << "only once";
}

// Level 109 has gates of its own; with m_bNoGate set, its victory leads to the next-level window
// instead of the finish window.
TEST_F(LevelEndTest, TheNextLevelWindowSavesThenGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(109, [](SceneInfo& info) {
        info.m_lNewHero = -1;
        info.m_lNewSkill = 0;
        info.m_bNoGate = 1;
    }));
    ASSERT_TRUE(g_pSceneMgr->WinBattle());
    g_pUserMgr->SetUserValue(UserValue::Souls, 4321);
    ASSERT_TRUE(FramesUntilShown(WndId::NextLevel));
    EXPECT_EQ(SaveOnDisk(), AssembledSave());
    // The key is taken while the window slides in, but the level must not be left by it.
    EXPECT_EQ(Key(VK_RETURN), 0);
    EXPECT_EQ(Phase(), ScenePhase::BattleWon) << "not while it slides in";
    Frames(SLIDE_MS);
    // The slide ending is not enough either: the window waits for its button.
    EXPECT_EQ(Phase(), ScenePhase::BattleWon);
    Click(Wnd<CWndNextLevel>(WndId::NextLevel)->GetNextButton());
    EXPECT_EQ(Phase(), ScenePhase::SceneLoaded);
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 110);
    EXPECT_FALSE(Shown(WndId::NextLevel));
}

// The result message comes with no scene loaded. Even after the time of a whole slide, none of the
// three may show.
TEST_F(LevelEndTest, TheEndWindowsWaitForALoadedScene)
{
    g_pSceneMgr->Release();
    for (WndId eWnd : {WndId::FinishLevel, WndId::NextLevel, WndId::FailLevel}) {
        SCOPED_TRACE(ToInt(eWnd));
        g_pWndMgr->SendWndMsg(ToInt(eWnd), WND_MSG_RESULT, 0, 0);
        Frames(SLIDE_MS);
        EXPECT_FALSE(Shown(eWnd));
    }
}

TEST_F(LevelEndTest, TheFinishWindowIsNotMadeWithoutItsSwordsOrItsSlot)
{
    // Passes everything on to the real file system but hides each file whose name holds "Sword1_",
    // both when it is asked for and when it is looked up.
    struct CNoSwords : IFileSystem {
        IFileObject* GetFile(const char* sz) override
        {
            return std::strstr(sz, "Sword1_") ? nullptr : pInner->GetFile(sz);
        }
        bool Exists(const char* sz) override { return !std::strstr(sz, "Sword1_") && pInner->Exists(sz); }
        IFileSystem* pInner = nullptr;
    } noSwords;
    noSwords.pInner = g_pFileSystem[FS_UI];
    // Each case takes away one thing, the pictures or the slot template, so that a failure has a
    // single cause.
    struct Case {
        const char* szWhy;
        bool bSwords;
        int nHiddenNode;
    };
    const Case cases[] = {
        {"no sword pictures", false, 0},
        {"no slot template", true, CWndFinishLevel::SLOT_TEMPLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // SetUp has already started the windows, and they must go before a desktop is made with
        // the changed files or script.
        StopWindows();
        // Emptied so that the message looked for below can only come from this case.
        m_log.errors.clear();
        // Made anew for each case, and the desktop is built on its root. The windows are therefore
        // stopped at the end of the pass, before the script goes out of scope.
        test::OverlayScript script;
        script.m_pBase = script.m_pExtra = g_pResMgr->OpenResScript("Window_EN.res", 0, "");
        script.m_nHidden = c.nHiddenNode;
        g_pScript_Wnd = &script;
        IFileSystem* pUI = c.bSwords ? g_pFileSystem[FS_UI] : &noSwords;
        ASSERT_NE(CWndSysHelper::Init(nullptr, m_screen.Get(), g_pTimeAxisNormal, pUI, script.GetRoot(), &m_log,
                                      g_pCanvasMgr, nullptr),
                  nullptr);
        m_bWindows = true;
        EXPECT_FALSE(g_pWndMgr->Init());
        // The log line is compared as a whole, so this text must stay letter for letter what the
        // window manager writes.
        EXPECT_NE(std::find(m_log.errors.begin(), m_log.errors.end(), "Wnd 73 create faile"), m_log.errors.end())
            << ::testing::PrintToString(m_log.errors);
        StopWindows();
    }
}

// Walks through all five windows in each language and saves a picture of each, named by the
// window's number and the language's suffix.
TEST_F(LevelEndTest, EachEndWindowPaintsOverTheBattleInEachLanguage)
{
    for (const SLanguage& lang : LANGUAGES) {
        SCOPED_TRACE(lang.szScript);
        // The tables come before the windows: StartWindowsIn sets the language that ReadTablesIn
        // compares with. In the first language nothing is read again.
        ASSERT_NO_FATAL_FAILURE(ReadTablesIn(lang.lLanguage));
        ASSERT_NO_FATAL_FAILURE(StartWindowsIn(lang));
        const std::string strSuffix = lang.szSuffix;
        ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE, [](SceneInfo& info) {
            info.m_lNewHero = 1;
            info.m_lNewSkill = SKILL_OF_MAGE;
        }));
        ASSERT_TRUE(g_pSceneMgr->WinBattle());
        Frames(FINISH_DELAY_MS + SLIDE_MS);
        ASSERT_TRUE(Shown(WndId::NewSummon));
        SaveScreen("wnd_71" + strSuffix + ".bmp");
        Key(VK_RETURN);
        Frames(SLIDE_MS);
        ASSERT_TRUE(Shown(WndId::NewSkill));
        SaveScreen("wnd_72" + strSuffix + ".bmp");
        Key(VK_RETURN);
        // The slide and two ticks, 900 ms in all: gates have begun to leave, and the picture has
        // to catch their swords before they land.
        Frames(SLIDE_MS + 2 * CWndFinishLevel::GATES_MS);
        ASSERT_TRUE(Shown(WndId::FinishLevel));
        ASSERT_FALSE(Finish()->GetFlights().empty()) << "swords in flight";
        SaveScreen("wnd_73" + strSuffix + ".bmp");
        g_pSceneMgr->Release();

        ASSERT_TRUE(g_pSceneMgr->EnterScene(GATE_SCENE));
        // A level with gates does not open the next-level window on its own, so the won phase is
        // set by hand and the window is sent its message directly.
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleWon);
        g_pWndMgr->SendWndMsg(ToInt(WndId::NextLevel), WND_MSG_RESULT, 0, 0);
        Frames(SLIDE_MS);
        SaveScreen("wnd_74" + strSuffix + ".bmp");
        // Closed by hand, since its button is not pressed and it would stay over the next picture.
        g_pWndMgr->ShowWnd(ToInt(WndId::NextLevel), false);
        g_pSceneMgr->Release();

        ASSERT_NO_FATAL_FAILURE(ToBattle(GATE_SCENE));
        ASSERT_TRUE(g_pSceneMgr->LoseBattle());
        Frames(SLIDE_MS);
        ASSERT_TRUE(Shown(WndId::FailLevel));
        SaveScreen("wnd_75" + strSuffix + ".bmp");
        g_pSceneMgr->Release();
    }
}

}  // namespace
