// The debug test module: hot keys that change the game speed, toggle the debug displays, win or
// lose the battle, hand out souls, energy and goods, take screenshots and try the UI fonts. It
// acts only while the debug flag is set, and the entry clears that flag: in a normal run every
// operation returns at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class ICanvas;
class ITTFont;

class CTestSome : public ITimerHandler {
public:
    static constexpr int TIMER_IDLE = 1;

    CTestSome() = default;

    // Always true.
    bool Init();
    bool StartGame();
    void EndGame();
    // Acts on released keys; the result is not read.
    int OnMsg(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Draw(ICanvas* pCanvas);
    void OnTimer(int nTimerId) override;

    // Profiles for trying a level. Nothing calls them, they are for the developer's hand, and
    // like every operation here they need the debug flag. Each works on the current profile and
    // saves it; false without one.
    // "TestLevel" and "TestSave": afresh, with what every level below the scene unlocks and
    // that scene as the furthest.
    bool TestLevel(int32_t lScene);
    bool TestSave(int32_t lScene);
    // Every hero at its top level, every class skill at its last, the bag full of the best
    // goods, souls to spend and the first chapter behind it.
    bool TestAll();
    // Selects the user of that name, or first adds it, prepares it with the routine of that
    // name and enters the scene; false for any other name, a full user list or a scene that
    // does not load.
    bool TestProfile(const char* szUser, int32_t lScene);
    // Loads every scene of the table from first to last id in turn and saves the screen with
    // the camera on its view point as "<folder>\scene_<id>.bmp"; ids the table lacks are
    // passed over. The number saved. Nothing in the game calls it.
    int32_t SaveSceneShots(int32_t lFirst, int32_t lLast, const char* szFolder);

    // The font files found in "UI\Fonts" and the one the font keys are at.
    const std::vector<std::string>& GetFontList() const { return m_vFontList; }
    int32_t GetFontIndex() const { return m_lFontIndex; }

private:
    void OnKeyUp(WPARAM wKey);
    void StepFont(int32_t lStep);
    void DeleteFont();
    void RebuildTestFonts();
    void SpeedUp();
    void SlowDown();
    void TogglePause();
    void SaveScreen();
    void FillHeroEquip();
    void FillBag();
    void MakeHeroMaker();
    bool UnlockBelow(int32_t lScene);
    void FillBagWithBest();

    CTimer m_IdleTimer{&g_pTimeAxis, this, TIMER_IDLE};
    int32_t m_lFontBaseSize = 0;
    int32_t m_lFontIndex = 0;
    int32_t m_lFontSizeOffset = 0;
    ITTFont* m_pTestFonts[3] = {};  // smaller, normal, larger
    std::vector<std::string> m_vFontList;
    int32_t m_bFontTest = 0;  // nothing turns the font test on
    int32_t m_lPausedTimeScale = 1000;  // what P gives back
};

extern CTestSome* g_pTestSome;
