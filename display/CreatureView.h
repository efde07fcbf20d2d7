// The display object of a creature on the battle map: up to 22 body parts, each a sprite group
// of 8 directions per action with a palette of its own. The view walks and faces in 8
// directions, flashes when hurt, turns white and vanishes when it dies, shows an HP bar, fades
// and flies, all on numbered view commands. The hero and monster views derive from it and play
// the actions through their action states.
#pragma once
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/LinePath.h"
#include "common/Timer.h"
#include "display/ActionId.h"
#include "display/MagicId.h"
#include "display/MapItem.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"

class CAniGroup;
class COutlineMaker;
class CParticleEmitter;
class IAttachObj;
struct SViewMagicRecord;

class CCreatureView : public CMapItem, public ITimerHandler {
public:
    // Timers on the world axis; 2 and 3 belong to the subclasses' action states.
    static constexpr int TIMER_TICK = 0;    // every 5 ms
    static constexpr int TIMER_SECOND = 1;  // every 1000 ms
    static constexpr int TIMER_STATE = 2;
    static constexpr int TIMER_STATE_WALK = 3;
    static constexpr int TIMER_SHADOW = 4;  // every 15 ms while a status asks for afterimages
    static constexpr int32_t TICK_MS = 5;
    static constexpr int32_t DIE_TICKS = 90;
    static constexpr int32_t HURT_TICKS = 64;
    static constexpr int32_t HP_SHOW_SEC = 3;
    static constexpr int32_t DEATH_MAGIC_BASE = 92000;
    static constexpr int32_t FLIGHT_MAGIC = ToInt(MagicId::Flight);
    static constexpr int32_t FLIGHT_HEIGHT = 300;
    static constexpr int32_t VIEW_SHAPES = 10;

    CCreatureView();
    ~CCreatureView() override;

    // --- CMapItem ---
    int32_t OnCommand(int32_t lCmd, intptr_t lParamA, intptr_t lParamB) override;
    using CMapItem::OnCommand;
    int32_t GetItemPropNum(ViewItemPropId eProp) override;
    void SetItemPropNum(ViewItemPropId eProp, int32_t lValue) override;
    void SetLoc(const POINT& ptTile) override;
    void DrawAux(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    int32_t GetFrameCount() override { return m_Frame.lFrameCount; }
    bool OnEnterViewport(bool bEnter) override;
    bool HitTest(const RECT& rcHit) override;
    bool QueryFirst(int32_t) override { return true; }
    bool QuerySecond(int32_t) override { return true; }
    RECT& GetRect(RECT& rcOut) override;

    // --- Command handlers, one per view command ---
    virtual int32_t CmdSetDir(intptr_t pDir, intptr_t);
    virtual int32_t CmdMoveTo(intptr_t pTile, intptr_t);
    virtual int32_t CmdSetBodyPart(intptr_t lPart, intptr_t lResId);
    virtual int32_t CmdSetDefaultBodyPart(intptr_t lPart, intptr_t lResId);
    virtual int32_t CmdSetBodyPartParam(intptr_t lPart, intptr_t lPalShift);
    virtual int32_t CmdSetBodyPartAlpha(intptr_t lPart, intptr_t lAlpha);
    virtual int32_t CmdShowStatus(intptr_t bAdd, intptr_t lStatusViewId);
    virtual int32_t CmdSetHP(intptr_t pHP, intptr_t pMaxHP);
    virtual int32_t CmdHideHP(intptr_t, intptr_t);
    virtual int32_t CmdShowAttack(intptr_t pAttack, intptr_t);
    virtual int32_t CmdNoOp(intptr_t, intptr_t) { return 1; }
    virtual int32_t CmdHurtFlash(intptr_t, intptr_t);
    virtual int32_t CmdDie(intptr_t, intptr_t);
    virtual int32_t CmdSetFlag(intptr_t, intptr_t) { return 1; }
    virtual int32_t CmdShowMagic(intptr_t lMagicId, intptr_t lMode);
    virtual int32_t CmdDoAction(intptr_t lAction, intptr_t lFlag);
    virtual int32_t CmdFade(intptr_t bFadeIn, intptr_t lStart);
    virtual int32_t CmdSetSkillLook(intptr_t, intptr_t) { return 0; }
    virtual int32_t CmdAfterImage(intptr_t lAlpha, intptr_t lLife);
    virtual int32_t CmdFlyTo(intptr_t pTile, intptr_t);

    // --- What the subclasses' action states implement ---
    virtual void StartAction(int32_t lAction, const SActParam* pParam);
    virtual bool IsInAction(int32_t lAction);
    virtual void RestartAction() {}
    virtual int32_t GetIdleAction();
    virtual int32_t GetMoveAction();
    virtual void StartIdle();
    virtual void StartMove();
    // ms of the current frame of the current state.
    virtual int32_t GetActionPeriod() { return 1000; }
    virtual void SetStepUnit(float fUnit);
    virtual void OnMoveDelayChanged(int32_t) {}
    // Releases an attached object of this view and forgets it; the object asks for this itself
    // after its last frame.
    virtual void DetachObject(IAttachObj* pObj);
    virtual void FinishObject(IAttachObj* pObj);
    virtual void DrawFrameAt(ICanvas*, const POINT&, int32_t, const SViewFrame&, uint8_t) {}

    // Subclasses that handle timers 2 and 3 pass every timer on here last: a dying tick may
    // delete the view, so nothing may touch it after this returns.
    void OnTimer(int nTimerId) override;

    // --- Body parts, palettes and alphas ---
    // The part's sprite group, loaded when needed; null when it cannot be shown.
    CAniGroup* LoadPart(int32_t lPart);
    // The part's frame group for the current action and drawn direction, or -1.
    int32_t GetFrameGroup(int32_t lPart);
    void UpdateFrameCount();
    const CColor16* GetPartPalette(int32_t lPart);
    uint8_t GetPartAlpha(int32_t lPart);
    // Faces the nearest direction the look type has; outside 0..7 is ignored.
    void SetFacing(int32_t lDir);
    // Lets go of every loaded part sprite group.
    bool ReleaseParts();

    // --- Walking ---
    void MoveStep(int32_t lMs);
    void StopMove();
    bool IsMoving() { return IsInAction(ToInt(ActionId::Walk)) || IsInAction(ToInt(ActionId::WalkPosture)); }
    // The walk states call this when they start: velocities from the step vectors and the
    // move delay, without restarting the walk's time.
    void PrepareWalk();

    // --- Watchers: pointers to this view that other objects hold ---
    // Each registered address is set to null when the view is destroyed.
    void AddWatch(CCreatureView** ppWatcher);
    void RemoveWatch(CCreatureView** ppWatcher);

    // --- Status displays ---
    // Starts or stops the afterimage timer.
    void ShowShadow(bool bOn);
    // Null when the same magic has just started on this view or cannot be made.
    IAttachObj* AttachMagic(const SViewMagicRecord& rec);
    // Sends every attached object of that owner into its ending.
    void FinishMagicOf(int32_t lOwnerId);
    // Shapes wait by priority 0..9; the highest shows.
    void AddShape(int32_t lLookId, int32_t lPriority);
    void RemoveShape(int32_t lLookId, int32_t lPriority);
    void AddPartEmitter(int32_t lDefId, int32_t lPart);
    void RemovePartEmitter(int32_t lPart);
    // Of several status alphas the lowest shows; 0 hides the creature.
    void AddAlpha(int32_t lAlpha);
    void RemoveAlpha(int32_t lAlpha);
    // Of several tints the lowest mode number shows.
    void AddPalMode(int32_t lMode);
    void RemovePalMode(int32_t lMode);
    // The frame record to draw, for the subclasses as they prepare a frame: a spin shows its
    // action and frame and turns the creature one direction anticlockwise per call; a freeze,
    // applied after, shows the action and frame it saved.
    SViewFrame PrepareShownFrame();
    // Draws the HP bar centred 110 pixels above the point.
    void DrawHPBar(ICanvas* pCanvas, const POINT& pt);
    // Fire of the attack the record carries, when the view has a thing and the record a skill.
    bool FireAttack(SActParam& param);

    // --- The frame the action states play ---
    // Moves on one frame; true when that reaches the frame count.
    bool NextFrame() { return ++m_Frame.lFrame >= m_Frame.lFrameCount; }
    void SetCurFrame(int32_t lFrame) { m_Frame.lFrame = lFrame; }

    // --- Accessors ---
    POINT GetAttPt(int32_t lIndex) const;
    int32_t GetCrtHalfHeight() const { return m_lCrtHalfHeight; }
    int32_t GetCrtHeight() const { return m_lCrtHeight; }
    const SViewFrame& GetViewFrame() const { return m_Frame; }
    int32_t GetFacing() const { return m_lFacing; }
    int32_t GetMoveDir() const { return m_lMoveDir; }
    int32_t GetMoveDelay() const { return m_lMoveDelay; }
    float GetStepUnit() const { return m_fStepUnit; }
    const float* GetDirVec(int32_t lDir) const { return m_fDirVec[lDir & 7]; }
    const float* GetVel() const { return m_fVel; }
    int32_t GetHurtTick() const { return m_lHurtTick; }
    int32_t GetHPPercent() const { return m_lHPPercent; }
    int32_t GetHPShowSec() const { return m_lHPShowSec; }
    bool IsHPBarShown();
    bool IsDying() const { return m_bDying != FALSE; }
    int32_t GetDieTick() const { return m_lDieTick; }
    int32_t GetStopCount() const { return m_lStopCount; }
    int32_t GetStopAction() const { return m_lStopAction; }
    int32_t GetStopFrame() const { return m_lStopFrame; }
    int32_t GetFadeAlpha() const { return m_lFadeAlpha; }
    bool IsFadingIn() const { return m_bFadeIn != FALSE; }
    bool IsFlying() const { return m_bFlying != FALSE; }
    bool IsActionByCmd() const { return m_bActionByCmd != FALSE; }
    int32_t GetPartRes(int32_t lPart) const;
    int32_t GetPartDefRes(int32_t lPart) const;
    CAniGroup* GetLoadedPart(int32_t lPart) const;
    const TFreeListVector<IAttachObj*>& GetAttachList() const { return m_AttachList; }
    IAttachObj* GetFlyMagic() const { return m_pFlyMagic; }
    bool IsShapeChanged() const { return m_bShapeChanged != FALSE; }
    int32_t GetShapeTop() const { return m_lShapeTop; }
    int32_t GetStatusAlpha() const { return m_byAlpha; }
    int32_t GetPalMode() const { return m_lPalMode; }
    bool IsTurning() const { return m_bTurning != FALSE; }
    CParticleEmitter* GetPartEmitter(int32_t lPart) const;

protected:
    // The look type's anchor, step unit, move delay, heights and attack points: what both
    // creature views read when their resources are initialised.
    void LoadLookTypeData();
    // The move delay for the current step unit and move speed, at least 1 ms.
    int32_t CalcMoveDelay() const;
    // Velocities per ms of the 8 directions from the step vectors and the move delay.
    void UpdateDirVel();
    // The walk's time starts again at the current position.
    void RestartWalkTime();
    // A timer of this view on the world axis; a period below 1 ms adds none.
    bool AddViewTimer(int nTimerId, int32_t lPeriod, const char* szLabel);
    void RemoveViewTimer(int nTimerId);
    // Part setters shared by the hero view's commands; false for a part outside 0..21.
    bool SetPartRes(int32_t lPart, int32_t lResId);
    bool SetPartDefRes(int32_t lPart, int32_t lResId);
    bool SetPartPal(int32_t lPart, int32_t lPalShift);
    bool SetPartAlpha(int32_t lPart, int32_t lAlpha);
    void ReleasePart(int32_t lPart);
    // The parts of the frame record in drawing order at p, with the palette and alpha the
    // view's state gives each and its emitter; with an outline each frame is also drawn on its
    // canvas.
    void DrawBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, COutlineMaker* pOutline);
    // The same walk for an afterimage: its own alpha, the tint's plain palette, no emitters.
    void DrawAfterimageBody(ICanvas* pCanvas, const POINT& p, int32_t lFlags, uint8_t byAlpha);
    // The ground shadow under the creature standing at p: the look type's, or the flyer's or
    // the posture's.
    void DrawGroundShadow(ICanvas* pCanvas, const POINT& p, int32_t lFlags);
    // Every copy of each attached object whose drawing order is this one.
    void DrawAttached(ICanvas* pCanvas, const POINT& p, int32_t lFlags, int32_t lOrder);
    // The attached objects drawn over all the map's items, at the point the body is raised to.
    void DrawAttachedOver(ICanvas* pCanvas, const POINT& ptAnchor);

    // The looks of a status as its StatusView node lists them; true only when a magic was
    // attached (on adding) or told to end (on removing).
    virtual bool AddStatusDisplay(int32_t lStatusViewId);
    virtual bool RemoveStatusDisplay(int32_t lStatusViewId);
    // Makes an attached object owned by this view from the record; null when none can be made.
    virtual IAttachObj* CreateAttachObj(const SViewMagicRecord& rec);
    // Shows the top shape, or the creature's own parts when none is left.
    void ApplyShape();
    void UpdateAlpha();
    void ReleasePartEmitters();
    // Puts an afterimage of the current frame on the map, fading by the step; false when none
    // can be made.
    virtual bool CreateAfterImage(uint8_t byAlpha, int32_t lFadeStep);

    int32_t m_lBaseLookType;
    int32_t m_lLookID;
    SViewProps m_lItemProp;
    CHeldRes<CAniGroup> m_PartAni[VIEW_PARTS];  // failed loads are held too
    int32_t m_lPartRes[VIEW_PARTS];
    int32_t m_lPartDefRes[VIEW_PARTS];
    uint8_t m_byPartPal[VIEW_PARTS];
    uint8_t m_byPartAlpha[VIEW_PARTS];
    // Each part's action map and the id it was read for, side by side as a draw reads them: a
    // part drawn every frame looks its record up again only when the id or the tables changed.
    struct SPartAct {
        const uint8_t* pMap;
        int32_t lId;
    };
    SPartAct m_PartAct[VIEW_PARTS];
    uint32_t m_uPartActTables;
    CPalette m_Palette[VIEW_PARTS];
    int32_t m_lPalModeCount[6];
    int32_t m_lPalMode;
    uint8_t m_byAlpha;
    POINT m_ptAnchor;
    SViewFrame m_Frame;
    int32_t m_lStopCount;
    int32_t m_lStopAction;
    int32_t m_lStopFrame;
    int32_t m_lDieTick;
    int32_t m_lHurtTick;
    int32_t m_lHPPercent;
    int32_t m_lHPShowSec;
    int32_t m_lCrtHalfHeight;
    int32_t m_lCrtHeight;
    int32_t m_lMoveDir;
    int32_t m_lMoveDelay;
    float m_fStepUnit;
    float m_fDirVec[VIEW_DIRS][2];
    float m_fDirVel[VIEW_DIRS][2];
    float m_fVel[2];
    int32_t m_lMoveElapsed;
    POINT m_ptMoveOrigin;
    int32_t m_lFacing;
    BOOL m_bDying;
    BOOL m_bActionByCmd;
    TFreeListVector<IAttachObj*> m_AttachList;
    BOOL m_bFlying;
    CLinePath m_FlyPath;
    // Shapes by priority (0 = none), and the creature's own parts from before the first one:
    // while a shape shows, body-part changes belong in the saved arrays.
    BOOL m_bShapeChanged;
    int32_t m_lShape[VIEW_SHAPES];
    int32_t m_lShapeTop;
    int32_t m_lSavePartRes[VIEW_PARTS];
    uint8_t m_bySavePartPal[VIEW_PARTS];
    uint8_t m_bySavePartAlpha[VIEW_PARTS];
    POINT m_ptAttPt[8];
    BOOL m_bTurning;
    int32_t m_lTurnAction;
    int32_t m_lTurnFrame;
    int32_t m_lTurnDir;
    TFreeListVector<int32_t> m_AlphaList;
    int32_t m_lFadeAlpha;
    BOOL m_bFadeIn;
    TFreeListVector<CCreatureView**> m_WatchList;
    IAttachObj* m_pFlyMagic;
    CParticleEmitter* m_pPartEmitter[VIEW_PARTS];
    // The action states' timers too, which they add for the view.
    CTimerRange m_Timers{&g_pTimeAxis, this, TIMER_TICK, TIMER_SHADOW};
};
