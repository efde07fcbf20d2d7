/*
 * Gives a developer hot keys and ready-made profiles for trying the game, both behind the debug
 * setting. Released keys arrive through OnMsg and go to one switch, which changes the shared
 * settings or calls the scene, user and hero managers. The speed keys and the pause share
 * g_GlobalSetting.m_lTimeScale, where 1000 is normal speed and 0 is the pause. The font keys and
 * Draw share one file list and index, which Init sets up. The profile routines change the current
 * user's data and save it, so a user must be selected before they run.
 */
#include "app/TestSome.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunFile.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/win/WinApi.h"
#include "scene/HeroMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrScript.h"
#include "scene/UserMgr.h"
#include "ui/FontCreate.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Goods.h"
#include "world/MapThing.h"
#include "world/MgcEleMakeTh.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"

// Built during static initialization, before main runs. The timer member therefore takes the
// address of g_pTimeAxis and not its value, so the axis can be made later.
CTestSome* g_pTestSome = new CTestSome;

namespace {

constexpr int32_t TIME_SCALE_NORMAL = 1000;
constexpr int32_t FONT_BASE_SIZE = 18;
constexpr int32_t FONT_STEP = 2;  // between the smaller, normal and larger test fonts
constexpr char FONT_FOLDER[] = "UI\\Fonts";
constexpr char FONT_DEL_FOLDER[] = "UI\\Fonts\\Del";
constexpr char SCREEN_FOLDER[] = "SaveScreen";
constexpr int32_t BAG_GOODS_AT_ONCE = 10;
constexpr int32_t MAKER_COUNT = 2;
constexpr uint16_t TEXT_COLOR = 0xFFFF;
constexpr uint16_t OUTLINE_COLOR = 0x0000;
// The function keys have consecutive codes: VK_F1 is 112, so F11 is 122.
constexpr WPARAM KEY_F11 = VK_F1 + 10;
constexpr int32_t TEST_SOULS = 100000;
constexpr int32_t TEST_ALL_SCENE = 201;  // the first chapter behind the profile
constexpr int32_t BEST_GOODS_GRADE = GOODS_GRADES;

bool DebugOn()
{
    return g_GlobalSetting.m_bDebug != 0;
}

void Toggle(int32_t& bFlag)
{
    bFlag = bFlag ? 0 : 1;
}

// New goods with their attributes rolled over the whole range; null for an id without goods.
CGoods* NewGoods(int32_t lGoodsId)
{
    return lGoodsId > 0 ? g_pResCreateMgr->CreateGoods(lGoodsId, 0, 1000) : nullptr;
}

bool HasProfile()
{
    return g_GlobalSetting.m_szSaveName[0] != '\0';
}

// The highest level the hero table has a row for.
int32_t TopHeroLevel(int32_t lClass)
{
    // Keeps the last level with positive health and does not stop at a gap: rows 1 to 30 give 30.
    // A class without such a row gives 1.
    int32_t lTop = 1;
    for (int32_t lLevel = 1; lLevel <= HERO_LEVELS; ++lLevel)
        if (g_pConfigMgr->GetActorLv(lClass, lLevel).lBaseHP > 0)
            lTop = lLevel;
    return lTop;
}

}  // namespace

bool CTestSome::Init()
{
    // Without the flag nothing is touched: the time scale stays as it was and the font list stays
    // empty, which the font methods allow for.
    if (!DebugOn())
        return true;
    KX_LOG("[CTestSome] Create...");
    m_IdleTimer.Start(5, "CSkillPartActor::Create");  // a second Init keeps one timer
    // The setting and the axis both start at normal speed here; the speed keys and the pause
    // afterwards write the setting alone.
    g_GlobalSetting.m_lTimeScale = TIME_SCALE_NORMAL;
    g_pTimeAxis->SetSpeed(TIME_SCALE_NORMAL);
    m_lFontBaseSize = FONT_BASE_SIZE;
    Fun_GetFileList(FONT_FOLDER, m_vFontList);
    m_lFontIndex = 0;
    KX_LOG("[CTestSome] Over");
    return true;
}

bool CTestSome::StartGame()
{
    return true;
}

void CTestSome::EndGame() {}

void CTestSome::OnTimer(int) {}

int CTestSome::OnMsg(UINT uMsg, WPARAM wParam, LPARAM)
{
    // Acting on the release makes a held key count once, since auto-repeat sends only further
    // key-down messages.
    if (DebugOn() && uMsg == WM_KEYUP)
        OnKeyUp(wParam);
    return 1;
}

void CTestSome::Draw(ICanvas* pCanvas)
{
    // The index test also covers an empty list. The index needs no lower test, as StepFont clamps
    // it at 0 and DeleteFont lowers it only from above 0.
    if (!DebugOn() || !m_bFontTest || !pCanvas || m_lFontIndex >= static_cast<int32_t>(m_vFontList.size()))
        return;
    const char* szName = m_vFontList[static_cast<size_t>(m_lFontIndex)].c_str();
    // The fonts are null until a first StepFont has built them, so nothing is drawn before that.
    if (ITTFont* pFont = m_pTestFonts[1]) {
        pCanvas->DrawTextFont(pFont, 40, 10, szName, TEXT_COLOR, 0);
        pCanvas->DrawTextFontOutline(pFont, 140, 10, szName, TEXT_COLOR, OUTLINE_COLOR, 0);
    }
}

void CTestSome::OnKeyUp(WPARAM wKey)
{
    CGlobalSetting& gs = g_GlobalSetting;
    switch (wKey) {
    case VK_PRIOR: StepFont(-1); break;
    case VK_NEXT: StepFont(1); break;
    case VK_DELETE: DeleteFont(); break;
    case VK_ADD: SpeedUp(); break;
    case VK_SUBTRACT: SlowDown(); break;
    case 'P': TogglePause(); break;
    case VK_HOME: Toggle(gs.m_bShowDebugInfo); break;
    case VK_END: Toggle(gs.m_bShowMapGrid); break;
    case 'F': Toggle(gs.m_bNoDeath); break;
    case KEY_F11: g_GameApp.SwitchFullScreen(); break;
    case VK_SNAPSHOT: SaveScreen(); break;
    case 'H': g_pUserMgr->AddUserValue(UserValue::Souls, 100000); break;
    case 'J': g_pHeroMgr->AddEnergy(100000); break;
    case 'L':
        g_pHeroMgr->ResetHeadColdTime();
        g_pHeroMgr->ResetPlayerSkillColdTime();
        break;
    case 'E': FillHeroEquip(); break;
    case 'Q': FillBag(); break;
    case 'W':
        if (CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG))
            pBag->Clear();
        break;
    case 'G': g_pSceneMgr->StopBattleThings(); break;
    case 'K': g_pSceneMgr->FreezeEnemies(); break;
    case 'O': g_pSceneMgr->WinBattle(); break;
    case 'I': g_pSceneMgr->LoseBattle(); break;
    case 'U': g_pSceneMgr->EnterNextScene(); break;
    case VK_OEM_3: MakeHeroMaker(); break;
    // Keys 1 to 4 cast test skills behind a switch of their own that nothing sets.
    default: break;
    }
}

void CTestSome::StepFont(int32_t lStep)
{
    // An empty list has no file to step to.
    const int32_t lCount = static_cast<int32_t>(m_vFontList.size());
    if (lCount == 0)
        return;
    // Clamped at both ends, without wrapping: with 5 files, a step forward from index 4 stays at
    // 4.
    int32_t lIndex = m_lFontIndex + lStep;
    if (lIndex < 0)
        lIndex = 0;
    if (lIndex >= lCount)
        lIndex = lCount - 1;
    m_lFontIndex = lIndex;
    // The face is set before the fonts are fetched, so that RebuildTestFonts asks for them under
    // the new name.
    XFontCreate::Get()->SetFaceName(m_vFontList[static_cast<size_t>(m_lFontIndex)].c_str());
    RebuildTestFonts();
}

void CTestSome::DeleteFont()
{
    const int32_t lCount = static_cast<int32_t>(m_vFontList.size());
    if (m_lFontIndex < 0 || m_lFontIndex >= lCount)
        return;
    // A reference into the list, valid only until the erase below; both paths are built from it
    // before that.
    const std::string& strName = m_vFontList[static_cast<size_t>(m_lFontIndex)];
    const std::string strFrom = std::string(FONT_FOLDER) + "\\" + strName;
    const std::string strTo = std::string(FONT_DEL_FOLDER) + "\\" + strName;
    // The file moves first, so a failed move leaves the list and the index as they were.
    if (!Fun_MoveFile(strFrom.c_str(), strTo.c_str())) {
        KX_ERROR("[CTestSome] %s not moved to %s", strFrom.c_str(), strTo.c_str());
        return;
    }
    m_vFontList.erase(m_vFontList.begin() + m_lFontIndex);
    // Taking out the last of 5 files leaves index 4 past the end, and it steps back to 3. With a
    // single file the index stays 0 over an empty list.
    if (m_lFontIndex >= static_cast<int32_t>(m_vFontList.size()) && m_lFontIndex > 0)
        --m_lFontIndex;
}

void CTestSome::RebuildTestFonts()
{
    XFontCreate* pCache = XFontCreate::Get();
    const int32_t lSize = m_lFontBaseSize + m_lFontSizeOffset;
    // Sizes lie one step either side of the middle: base 18 with offset 0 gives 16, 18 and 20.
    for (int i = 0; i < 3; ++i)
        m_pTestFonts[i] = pCache->GetFont(lSize + (i - 1) * FONT_STEP);
}

// In the font test the same key enlarges the fonts and leaves the time alone. Otherwise a slowed
// or paused game returns straight to 1000, and from there the speed doubles. The limit test keeps
// the doubling within 32 bits: 2097152000 is the last value reached from 1000.
void CTestSome::SpeedUp()
{
    if (m_bFontTest) {
        XFontCreate::Get()->SetSizeOffset(++m_lFontSizeOffset);
        return;
    }
    int32_t& lScale = g_GlobalSetting.m_lTimeScale;
    if (lScale < TIME_SCALE_NORMAL)
        lScale = TIME_SCALE_NORMAL;
    else if (lScale <= INT32_MAX / 2)  // past that it stays as fast as it is
        lScale *= 2;
}

void CTestSome::SlowDown()
{
    if (m_bFontTest) {
        XFontCreate::Get()->SetSizeOffset(--m_lFontSizeOffset);
        return;
    }
    int32_t& lScale = g_GlobalSetting.m_lTimeScale;
    if (lScale <= 0)
        return;
    // Above normal the speed halves; below it the steps are fixed, finer near the end: 2000, 1000,
    // 500, 400, 300, 200, 100, 0.
    if (lScale > TIME_SCALE_NORMAL)
        lScale /= 2;
    else if (lScale > 500)
        lScale -= 500;
    else
        lScale = lScale > 100 ? lScale - 100 : 0;
}

void CTestSome::TogglePause()
{
    int32_t& lScale = g_GlobalSetting.m_lTimeScale;
    // A scale of 0 counts as paused however it came about. After SlowDown has reached 0, this key
    // gives back the scale of the last pause, or 1000 if there was none.
    if (lScale != 0) {
        m_lPausedTimeScale = lScale;
        lScale = 0;
    } else {
        lScale = m_lPausedTimeScale;
    }
}

void CTestSome::SaveScreen()
{
    // Nothing else makes the folder, and a missing one fails every shot.
    if (!Fun_IsFileExist(SCREEN_FOLDER))
        CreateDirectory(SCREEN_FOLDER, nullptr);
    const int32_t lScene = g_pSceneMgr->GetSceneInfo().m_lId;
    char szPath[64];
    // Named by the scene id alone, so scene 110 gives "SaveScreen\110.bmp" and a second shot there
    // uses the same path.
    std::snprintf(szPath, sizeof(szPath), "%s\\%d.bmp", SCREEN_FOLDER, static_cast<int>(lScene));
    if (!g_pScreen->SaveToFile(szPath))
        KX_ERROR("[CTestSome] screen not saved to %s", szPath);
}

int32_t CTestSome::SaveSceneShots(int32_t lFirst, int32_t lLast, const char* szFolder)
{
    if (!DebugOn() || !szFolder)
        return 0;
    if (!Fun_IsFileExist(szFolder))
        CreateDirectory(szFolder, nullptr);
    int32_t lSaved = 0;
    // Counted in 64 bits, so that a last id of INT32_MAX still ends the loop instead of
    // overflowing the counter. A first id above the last gives 0.
    for (int64_t llId = lFirst; llId <= lLast; ++llId) {
        const auto lId = static_cast<int32_t>(llId);
        // Most ids of a range are no scene, and asking to load one would log each.
        if (!g_pSceneMgr->FindScene(lId) || !g_pSceneMgr->LoadScene(lId))
            continue;
        const POINT ptView = g_pSceneMgr->GetSceneInfo().m_ptView;
        g_pSceneMgr->MoveCamera(ptView.x, ptView.y, false);
        // No frame runs in between: the map is drawn here.
        g_pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(g_pScreen);
        g_pMapMgr->DrawTopLayer(g_pScreen);
        char szPath[MAX_PATH];
        std::snprintf(szPath, sizeof(szPath), "%s\\scene_%d.bmp", szFolder, static_cast<int>(lId));
        if (g_pScreen->SaveToFile(szPath))
            ++lSaved;
        else
            KX_ERROR("[CTestSome] screen not saved to %s", szPath);
    }
    return lSaved;
}

// Fills the empty equipment places of the current hero with goods of the scene's monster level.
// The hero's class is also the number of his container. A type worn in several places gets a
// separate object for each empty one.
void CTestSome::FillHeroEquip()
{
    const int32_t lClass = g_pHeroMgr->GetCurHeroClass();
    CContainer* pEquip = g_pUserMgr->GetContainer(lClass);
    if (!pEquip)
        return;
    const int32_t lLevel = g_pSceneMgr->GetMonsterLevel();
    for (int32_t lType = 0; lType < GOODS_TYPES; ++lType) {
        for (int32_t lLoc : CThingMgr::GetEquipLocations(lType)) {
            if (pEquip->GetGoods(lLoc))
                continue;
            CGoods* pGoods = NewGoods(CConfigMgr::MakeGoodsId(lLevel, lClass, lType));
            // Goods the container did not take still belong to this method and must be destroyed
            // here.
            if (pGoods && !pEquip->AddGoods(pGoods, lLoc))
                IMapThing::Destroy(pGoods);
        }
    }
}

void CTestSome::FillBag()
{
    const int32_t lLevel = g_pSceneMgr->GetMonsterLevel();
    // Counts tries, not goods: an id that yields nothing uses up one of the ten, so the loop ends
    // even when no goods can be made.
    for (int32_t i = 0; i < BAG_GOODS_AT_ONCE && g_pHeroMgr->HasFreeBagSlot(); ++i) {
        CGoods* pGoods = NewGoods(g_pUserMgr->MakeDropGoodsId(lLevel));
        if (pGoods && !g_pHeroMgr->AddGoodsToBag(pGoods))
            IMapThing::Destroy(pGoods);
    }
}

void CTestSome::MakeHeroMaker()
{
    POINT ptTile{0, 0};
    if (!g_pSceneMgr->GetRandFreeHeroTile(ptTile))
        return;
    ST_MgcEleMakeParam param;
    param.lCount = MAKER_COUNT;
    param.ptTile = ptTile;
    param.lSummon = CMgcEleMakeTh::SUMMON_FIFTH;
    g_pResCreateMgr->CreateMgcEleMakeTh(param);
}

bool CTestSome::TestLevel(int32_t lScene)
{
    // The order matters: the flag guards the reset of the profile, and saving happens only after
    // the unlocking succeeded.
    return DebugOn() && UnlockBelow(lScene) && g_pUserMgr->SaveUserData();
}

bool CTestSome::TestSave(int32_t lScene)
{
    return TestLevel(lScene);
}

bool CTestSome::UnlockBelow(int32_t lScene)
{
    if (!HasProfile())
        return false;
    // A fresh profile under the same save, the starting hero with it.
    char szSave[sizeof(g_GlobalSetting.m_szSaveName)];
    // The name is handed over as a copy, so the argument does not point into the settings while
    // the profile is being reset.
    std::snprintf(szSave, sizeof(szSave), "%s", g_GlobalSetting.m_szSaveName);
    if (!g_pUserMgr->NewUserData(szSave))
        return false;
    // What winning each of them would have given, as the level-end windows give it.
    for (const auto& [lId, info] : g_pSceneMgrScript->GetScenes()) {
        // Compared by id, the target itself left out: for 103, scene 102 counts and 103 does not.
        if (lId == ToInt(SceneId::Title) || lId >= lScene)
            continue;
        // Class 0 is a valid hero, so the test starts at 0, while skill ids start above it. The
        // level tests keep what the fresh profile already has from being lowered.
        if (info.m_lNewHero >= 0 && info.m_lNewHero < HERO_CLASSES && g_pUserMgr->GetHeroLv(info.m_lNewHero) < 1)
            g_pUserMgr->SetHeroLv(info.m_lNewHero, 1);
        if (info.m_lNewSkill > 0 && g_pUserMgr->GetSkillLv(info.m_lNewSkill) < 1)
            g_pUserMgr->SetSkillLv(info.m_lNewSkill, 1);
    }
    g_pUserMgr->SetUserValue(UserValue::MaxScene, lScene);
    return true;
}

bool CTestSome::TestAll()
{
    // Unlike UnlockBelow, this builds on the current profile without resetting it, so goods
    // already in the bag keep their places.
    if (!DebugOn() || !HasProfile())
        return false;
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
        g_pUserMgr->SetHeroLv(lClass, TopHeroLevel(lClass));
        const ST_ActorInfo* pActor = g_pConfigMgr->GetActor(lClass);
        for (int32_t i = 0; pActor && i < HERO_SKILLS; ++i) {
            const int32_t lSkill = pActor->lSkills[i];
            // An empty skill place or a skill without levels gives 0 and is left as it is.
            const int32_t lLast = lSkill > 0 ? g_pSkillMgr->GetSkillLvNum(lSkill) : 0;
            if (lLast > 0)
                g_pUserMgr->SetSkillLv(lSkill, lLast);
        }
    }
    FillBagWithBest();
    g_pUserMgr->SetUserValue(UserValue::Souls, TEST_SOULS);
    g_pUserMgr->SetUserValue(UserValue::MaxScene, TEST_ALL_SCENE);
    return g_pUserMgr->SaveUserData();
}

void CTestSome::FillBagWithBest()
{
    CContainer* pBag = g_pUserMgr->GetContainer(CONTAINER_BAG);
    if (!pBag)
        return;
    // Every class's kinds in turn, so the bag shows them all; a kind without goods is passed.
    std::vector<int32_t> vecIds;
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass)
        for (int32_t lType = 0; lType < GOODS_TYPES; ++lType) {
            const int32_t lId = CConfigMgr::MakeGoodsId(BEST_GOODS_GRADE, lClass, lType);
            if (g_pConfigMgr->GetGoods(lId))
                vecIds.push_back(lId);
        }
    // The ids repeat in a circle: with 3 of them the bag gets 0, 1, 2, 0, 1 and so on. The empty
    // test comes first, as the remainder by a size of 0 would be undefined.
    for (size_t i = 0; !vecIds.empty() && pBag->GetAEmptyLocation() >= 0; ++i) {
        CGoods* pGoods = NewGoods(vecIds[i % vecIds.size()]);
        // Ends the filling rather than trying the next id: a failed try leaves the slot free, and
        // if every id failed the loop would not end.
        if (!pGoods)
            return;
        if (!pBag->AddGoods(pGoods, -1)) {
            IMapThing::Destroy(pGoods);
            return;
        }
    }
}

bool CTestSome::TestProfile(const char* szUser, int32_t lScene)
{
    if (!DebugOn() || !szUser)
        return false;
    const std::string strUser = szUser;
    // Checked before the user list is touched, so a wrong name adds no user.
    if (strUser != "TestLevel" && strUser != "TestSave" && strUser != "TestAll") {
        KX_ERROR("[CTestSome] no test profile %s", szUser);
        return false;
    }
    // The user is chosen before the routines below run, because they act on the current profile.
    if (g_pUserMgr->FindUser(szUser)) {
        g_pUserMgr->SelectUser(szUser);
    } else {
        // A sixth user would end the program.
        if (g_pUserMgr->GetUser(CUserList::MAX_USERS - 1)) {
            KX_ERROR("[CTestSome] no room for test profile %s", szUser);
            return false;
        }
        g_pUserMgr->AddUser(szUser);
    }
    bool bReady = false;
    if (strUser == "TestAll")
        bReady = TestAll();
    else
        bReady = strUser == "TestLevel" ? TestLevel(lScene) : TestSave(lScene);
    // The scene is entered only once the profile is prepared and saved. TestAll takes no scene, so
    // for it lScene decides just where the game goes.
    return bReady && g_pSceneMgr->EnterScene(lScene);
}
