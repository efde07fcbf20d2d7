// Creatures shown outside the map: a hero dressed part by part, a monster from its look. A
// preview draws one action and direction of the body at a point of any canvas and animates on
// the normal time axis, so it keeps moving while the world is paused. The item factory makes
// them; windows and the cut-scene use them through ICreaturePreView.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/FunCreatureDraw.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CAniGroup;
class COutlineMaker;
class ICanvas;

class ICreaturePreView {
public:
    // Destroys the preview.
    virtual void Release() = 0;
    virtual bool SetPart(int32_t lPart, int32_t lResId, int32_t lPalShift, int32_t lAlpha) = 0;
    // Stored as given; a direction outside 0..7 draws nothing.
    virtual void SetDir(int32_t lDir) = 0;
    // The current action or one outside 0..30 changes nothing.
    virtual void SetState(int32_t lAction) = 0;
    virtual void Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, int32_t bOutline) = 0;

protected:
    ~ICreaturePreView() = default;
};

// What both previews are made of: the parts, the frame they play and their timer.
class CCreaturePreViewBase : public ICreaturePreView, public ITimerHandler {
public:
    static constexpr int TIMER_FRAME = 0;
    // Before the first SetState: any action asked for is a change.
    static constexpr int32_t NO_ACTION = -1;

    void Release() override { delete this; }
    void SetDir(int32_t lDir) override { m_Frame.lDir = lDir; }
    void SetState(int32_t lAction) override;
    void OnTimer(int nTimerId) override;

    const SViewFrame& GetViewFrame() const { return m_Frame; }
    int32_t GetPeriod() const { return m_lPeriod; }
    int32_t GetPartRes(int32_t lPart) const;

    // The part's sprite group, loaded when needed; null when it cannot be shown. Parts 3 and 1
    // give the frame count as they load.
    CAniGroup* LoadPart(int32_t lPart);
    int32_t GetFrameGroup(int32_t lPart) const;
    // Reads every part's frames of the action in the view's direction now, so the frame that
    // first shows it reads no file and makes no bitmap.
    void LoadActionFrames(int32_t lAction);

protected:
    explicit CCreaturePreViewBase(const char* szStateLabel);
    virtual ~CCreaturePreViewBase();

    void SetFrameTimer(int32_t lPeriod, const char* szLabel);
    // The parts in drawing order; with an outline each frame is also drawn on its canvas.
    void DrawParts(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, COutlineMaker* pOutline);

    CHeldRes<CAniGroup> m_PartAni[VIEW_PARTS];  // failed loads are held too
    int32_t m_lPartRes[VIEW_PARTS] = {};
    uint8_t m_byPartPal[VIEW_PARTS] = {};
    uint8_t m_byPartAlpha[VIEW_PARTS] = {};  // 0: opaque
    CPalette m_Palette[VIEW_PARTS];
    SViewFrame m_Frame{0, 0, 0, 0, 4};
    POINT m_ptAnchor{0, 0};
    const uint8_t* m_pPartActMap[VIEW_PARTS] = {};
    int32_t m_lPeriod = 0;

private:
    const char* m_szStateLabel;
    CTimer m_FrameTimer{&g_pTimeAxisNormal, this, TIMER_FRAME};
};

class CActorPreView : public CCreaturePreViewBase {
public:
    CActorPreView() : CCreaturePreViewBase("CActorPreView::SetState") {}

    // From a look type; the parts come one by one from the equipment.
    bool CreatePreView(int32_t lLookType);
    // False only for a part outside 0..21.
    bool SetPart(int32_t lPart, int32_t lResId, int32_t lPalShift, int32_t lAlpha) override;
    // With the outline flag, the yellow outline of the hero view round the figure.
    void Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, int32_t bOutline) override;

private:
    COutlineCache m_Outlines;
};

class CMonsterPreView : public CCreaturePreViewBase {
public:
    CMonsterPreView() : CCreaturePreViewBase("CMonsterPreView::SetState") {}

    // From a look id; false for a look the tables do not know.
    bool CreatePreView(int32_t lLookId);
    // A monster wears its look: parts are not set one by one.
    bool SetPart(int32_t, int32_t, int32_t, int32_t) override { return false; }
    void Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags, int32_t bOutline) override;
    int32_t GetLookID() const { return m_lLookID; }

private:
    int32_t m_lLookID = 0;
};
