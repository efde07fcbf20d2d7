// The victory window of a level with gates (73): each gate left standing flies as a sword into
// one of five slots, and each slot pays souls. The player goes back, restarts or goes on; the
// way is taken once every sword has landed and every soul has been collected.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/LinePath.h"
#include "common/Timer.h"
#include "platform/win/WinTypes.h"
#include "wnd/WndLevelEnd.h"

class IBitmap;
class IMapThing;
class XButton;
class XControlBase;

class CWndFinishLevel : public CWndLevelEnd {
public:
    static constexpr int CHILD_BACK = 3;
    static constexpr int CHILD_NEXT = 4;
    static constexpr int CHILD_RESTART = 5;
    static constexpr int CHILD_TITLE = 6;
    static constexpr int SLOT_TEMPLATE = 1204;
    static constexpr int FIRST_SLOT_ID = 100;
    static constexpr int SLOTS = 5;
    static constexpr int SLOT_STEP = 75;
    // On the world axis: gates to swords, the swords' flight, the end.
    enum : int { TIMER_GATES = 0, TIMER_FLIGHT = 1, TIMER_END = 2 };
    static constexpr int GATES_MS = 200;
    static constexpr int FLIGHT_MS = 5;
    static constexpr int END_MS = 100;
    static constexpr int32_t FLIGHT_POINTS = 10;  // a step of the flight
    static constexpr int32_t SOUL_PIECES = 10;
    static constexpr const char* SWORD_FULL = "Common\\Sword1_1.tga";
    static constexpr const char* SWORD_EMPTY = "Common\\Sword1_2.tga";

    enum class Result : int { None = 0, Back = 1, Restart = 2, Next = 3 };

    struct SFlight {
        int nSlot;
        POINT ptCur;
        CLinePath path;
    };

    // False also when a sword picture cannot be loaded.
    bool Create(int nWndId);
    // 7: the level is won; with a scene the gains are saved and the window slides in.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnSlowShowOver() override;
    void OnSlowHideOver() override;
    void OnTimer(int nTimerId) override;
    void Paint(ICanvas* pCanvas) override;

    XButton* GetBackButton() const { return m_pBack; }
    XButton* GetNextButton() const { return m_pNext; }
    XButton* GetRestartButton() const { return m_pRestart; }
    XControlBase* GetTitleCtl() const { return m_pTitle; }
    XControlBase* GetSlot(int i) const { return m_Slots[i]; }
    bool IsSlotFull(int i) const;
    const std::vector<SFlight>& GetFlights() const { return m_Flights; }
    int GetNextSlot() const { return m_nNextSlot; }
    bool IsSaved() const { return m_bSaved; }
    bool IsSlidOut() const { return m_bSlidOut; }

protected:
    ~CWndFinishLevel() override;
    bool MainStep() override;

private:
    void OnBack() { Choose(Result::Back); }
    void OnRestart() { Choose(Result::Restart); }
    void OnNext() { MainStep(); }
    bool Choose(Result eResult);
    void Open();
    void Reset();
    void Close();
    void GateToSword();
    void Fly();
    void CheckEnd();
    // The won level the window opened on is still the current one.
    bool IsOwnScene() const;
    // The next slot takes the gate, in flight or at once; a gate past the last slot only goes.
    void TakeGate(IMapThing* pGate, bool bFly);
    void Reward(int nSlot);
    void EnableButtons(bool bEnable);

    XButton* m_pBack = nullptr;
    XButton* m_pNext = nullptr;
    XButton* m_pRestart = nullptr;
    XControlBase* m_pTitle = nullptr;
    std::array<XControlBase*, SLOTS> m_Slots{};
    IBitmap* m_pFull = nullptr;
    IBitmap* m_pEmpty = nullptr;
    int32_t m_lScene = 0;
    int m_nNextSlot = 0;
    std::vector<SFlight> m_Flights;
    Result m_eResult = Result::None;
    bool m_bSaved = false;
    bool m_bSlidOut = false;
    // Last, so they stop before the flights they move go.
    CTimer m_GatesTimer{&g_pTimeAxis, this, TIMER_GATES};
    CTimer m_FlightTimer{&g_pTimeAxis, this, TIMER_FLIGHT};
    CTimer m_EndTimer{&g_pTimeAxis, this, TIMER_END};
};
