// The creature view itself: its timers, the view commands, the item properties, death, fades,
// flight, attached objects and the pointers other objects hold to it.
#include "display/CreatureView.h"

#include <algorithm>
#include <utility>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "display/ActionId.h"
#include "display/AttachObj.h"
#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "display/MapItemHost.h"
#include "display/ResLoader.h"
#include "display/SoundId.h"
#include "display/StaticObjEx.h"
#include "display/ViewSkillHost.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"

namespace {

constexpr const char* TIMER_LABEL = "CCreatureView::CCreatureView";
// Starting value of both speed properties.
constexpr int32_t DEFAULT_SPEED = 1000;
// How far above the view's drawing point the middle of the HP bar lies.
constexpr int32_t HP_BAR_RISE = 110;
// Height gained per tick in flight, until FLIGHT_HEIGHT is reached.
constexpr int32_t FLIGHT_RISE = 2;
// Path points taken per tick, so a longer flight takes more time, not more speed.
constexpr int32_t FLIGHT_STEP_POINTS = 4;
constexpr int32_t SHADOW_PERIOD = 15;
constexpr int32_t SHADOW_ALPHA = 100;
// Handed on to CreateAfterImage as the fade step.
constexpr int32_t SHADOW_LIFE = 10;
// The ground shadow's common magic when the look type's own is not the one shown.
constexpr int32_t GROUND_SHADOW_FLYING = 4;
// This and the flying value are slots of g_pCommonMagic.
constexpr int32_t GROUND_SHADOW_POSTURE = 3;

// Both parameters are pointer-sized because a command passes either a number or the address of its
// data. Calling a virtual handler through such a pointer still reaches the derived class's
// version. The table is indexed by command id, so its order must match ViewCmd.
typedef int32_t (CCreatureView::*CmdHandler)(intptr_t, intptr_t);

// Id 0 has no handler; the hero-only commands dispatch to the virtual handlers, which the
// base answers with 0.
constexpr CmdHandler s_CmdTable[ToInt(ViewCmd::Count)] = {
    nullptr,
    &CCreatureView::CmdSetDir,
    &CCreatureView::CmdHurtFlash,
    &CCreatureView::CmdDie,
    &CCreatureView::CmdSetBodyPart,
    &CCreatureView::CmdSetDefaultBodyPart,
    &CCreatureView::CmdMoveTo,
    &CCreatureView::CmdShowStatus,
    &CCreatureView::CmdSetHP,
    &CCreatureView::CmdHideHP,
    &CCreatureView::CmdSetBodyPartParam,
    &CCreatureView::CmdSetBodyPartAlpha,
    &CCreatureView::CmdShowAttack,
    &CCreatureView::CmdNoOp,
    &CCreatureView::CmdSetFlag,
    &CCreatureView::CmdShowMagic,
    &CCreatureView::CmdDoAction,
    &CCreatureView::CmdFade,
    &CCreatureView::CmdSetSkillLook,
    &CCreatureView::CmdAfterImage,
    &CCreatureView::CmdFlyTo,
};

}  // namespace

// A new view starts out fading in: its alpha begins at 1 and gains 2 per tick, so it reaches 255
// after 127 ticks and OnTimer ends the fade.
CCreatureView::CCreatureView()
    : m_lBaseLookType(0),
      m_lLookID(0),
      m_lItemProp{},
      m_lPartRes{},
      m_lPartDefRes{},
      m_byPartPal{},
      m_byPartAlpha{},
      m_PartAct{},
      m_uPartActTables(0),
      m_lPalModeCount{},
      m_lPalMode(-1),
      m_byAlpha(0),
      m_ptAnchor{0, 0},
      m_Frame{},
      m_lStopCount(0),
      m_lStopAction(0),
      m_lStopFrame(0),
      m_lDieTick(0),
      m_lHurtTick(0),
      m_lHPPercent(100),
      m_lHPShowSec(0),
      m_lCrtHalfHeight(0),
      m_lCrtHeight(0),
      m_lMoveDir(-1),
      m_lMoveDelay(1),
      m_fStepUnit(0.0f),
      m_fDirVec{},
      m_fDirVel{},
      m_fVel{},
      m_lMoveElapsed(0),
      m_ptMoveOrigin{0, 0},
      m_lFacing(0),
      m_bDying(FALSE),
      m_bActionByCmd(FALSE),
      m_bFlying(FALSE),
      m_bShapeChanged(FALSE),
      m_lShape{},
      m_lShapeTop(-1),
      m_lSavePartRes{},
      m_bySavePartPal{},
      m_bySavePartAlpha{},
      m_ptAttPt{},
      m_bTurning(FALSE),
      m_lTurnAction(0),
      m_lTurnFrame(0),
      m_lTurnDir(0),
      m_lFadeAlpha(1),
      m_bFadeIn(TRUE),
      m_pFlyMagic(nullptr),
      m_pPartEmitter{}
{
    // The speeds come before CalcMoveDelay, which reads MoveSpeed. The step unit is still 0 here;
    // the delay is at least 1 all the same, and LoadLookTypeData works it out again.
    m_lItemProp[ViewProp::MoveSpeed] = DEFAULT_SPEED;
    m_lItemProp[ViewProp::AttackSpeed] = DEFAULT_SPEED;
    m_lMoveDelay = CalcMoveDelay();
    AddViewTimer(TIMER_TICK, TICK_MS, TIMER_LABEL);
    AddViewTimer(TIMER_SECOND, 1000, TIMER_LABEL);
}

// Leaves the map first, then gives back the sprites, the attached objects and the watchers'
// pointers, in that order.
CCreatureView::~CCreatureView()
{
    RemoveFromMap();
    for (int32_t i = 0; i < VIEW_PARTS; ++i)
        ReleasePart(i);
    // Taken out first: an attached object's destructor lets go of its watch on this view.
    TFreeListVector<IAttachObj*> attached;
    // With the member list empty, a DetachObject call made during these releases finds nothing, so
    // no object is released twice and the loop's list does not change under it.
    attached.swap(m_AttachList);
    m_pFlyMagic = nullptr;
    for (IAttachObj* pObj : attached)
        pObj->Release();
    TFreeListVector<CCreatureView**> watchers;
    watchers.swap(m_WatchList);
    // Only pointers that still point at this view are cleared; a watcher that has moved on to
    // another view keeps its new target.
    for (CCreatureView** ppWatcher : watchers)
        if (*ppWatcher == this)
            *ppWatcher = nullptr;
    ReleasePartEmitters();
}

void CCreatureView::LoadLookTypeData()
{
    const int32_t lType = m_Frame.lLookType;
    g_ResLoader.GetTypePair(lType, &m_ptAnchor.x, &m_ptAnchor.y);
    m_fStepUnit = g_ResLoader.GetTypeFloat(lType);
    SetStepUnit(m_fStepUnit);
    m_lMoveDelay = CalcMoveDelay();
    OnMoveDelayChanged(m_lMoveDelay);
    m_lCrtHalfHeight = g_ResLoader.GetTypeA(lType);
    m_lCrtHeight = g_ResLoader.GetTypeB(lType);
    if (const int32_t* pBlock = g_ResLoader.GetTypeBlock(lType))
        for (int i = 0; i < 8; ++i)
            m_ptAttPt[i] = POINT{pBlock[2 * i], pBlock[2 * i + 1]};
}


// Runs the handler for the command and returns its answer. An unknown id or one without a handler
// is logged and answered with 0.
int32_t CCreatureView::OnCommand(int32_t lCmd, intptr_t lParamA, intptr_t lParamB)
{
    // The unsigned comparison also catches negative ids, which would otherwise index in front of
    // the table.
    if (static_cast<uint32_t>(lCmd) >= static_cast<uint32_t>(ViewCmd::Count)) {
        g_pLog->WriteError("CCreatureView::OnCommand, Unknow Command ID = %d", lCmd);
        return 0;
    }
    const CmdHandler pfn = s_CmdTable[lCmd];
    if (!pfn) {
        g_pLog->WriteError("CCreatureView::OnCommand(), Command is not implemented, ID = %d", lCmd);
        return 0;
    }
    return (this->*pfn)(lParamA, lParamB);
}

// Facing and action are kept in m_lFacing and m_Frame, so their slots in m_lItemProp are not read.
// An id out of range gives 0.
int32_t CCreatureView::GetItemPropNum(ViewItemPropId eProp)
{
    switch (eProp) {
    case ViewProp::Facing:
        return m_lFacing;
    case ViewProp::Action:
        return m_Frame.lAction;
    default:
        if (ToInt(eProp) < 0 || ToInt(eProp) >= ToInt(ViewProp::Count))
            return 0;
        return m_lItemProp[eProp];
    }
}

// Changes a property and carries out what follows from it. Facing and action go to their own
// methods, which may settle on something other than the value given.
void CCreatureView::SetItemPropNum(ViewItemPropId eProp, int32_t lValue)
{
    const int32_t lIndex = ToInt(eProp);
    if (lIndex < 0 || lIndex >= ToInt(ViewProp::Count)) {
        g_pLog->WriteError("CCreatureView::SetItemPropNum, lPropID error, Prop=%d, Value=%d!", lIndex, lValue);
        return;
    }
    // An unchanged value does nothing, so setting the action already playing does not start it
    // over.
    if (GetItemPropNum(eProp) == lValue)
        return;
    switch (eProp) {
    case ViewProp::Facing:
        SetFacing(lValue);
        return;
    case ViewProp::Action:
        StartAction(lValue, nullptr);
        return;
    default:
        break;
    }
    // Stored before the reactions below, because CalcMoveDelay and the choice of idle or walking
    // action read it from here.
    m_lItemProp[eProp] = lValue;
    if (eProp == ViewProp::MoveSpeed) {
        m_lMoveDelay = CalcMoveDelay();
        OnMoveDelayChanged(m_lMoveDelay);
        // The walk goes on from where it is at the new speed. UpdateDirVel comes first because
        // RestartWalkTime copies the velocity. Without the restart, 500 of elapsed time at 0.2
        // instead of 0.1 would put the view at 100 instead of 50, a visible jump.
        if (IsMoving()) {
            UpdateDirVel();
            RestartWalkTime();
            RestartAction();
        }
    } else if (eProp == ViewProp::Posture) {
        // Posture selects both the walking and the idle action, so the one now playing has to be
        // started again.
        if (IsMoving())
            StartMove();
        else
            StartIdle();
    }
}

// Sets the world point and both foot points to the tile's own position; the tile offset is not
// added.
void CCreatureView::SetLoc(const POINT& ptTile)
{
    const POINT ptCopy = ptTile;
    m_ptTile = ptCopy;
    m_ptWorld = TileToWorld(ptCopy);
    m_ptFootA = m_ptWorld;
    m_ptFootB = m_ptWorld;
}

// Draws the attached objects of order 2 at the tile offset, without the flight height, so they
// stay at ground level. Only copy 0 is asked and drawn.
void CCreatureView::DrawAux(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    const POINT pt{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y};
    for (IAttachObj* pObj : m_AttachList)
        if (pObj->GetDrawOrder(0) == 2)
            pObj->Draw(pCanvas, pt, lFlags, 0);
}

// Flying comes before posture, and posture before the look type's own shadow. A number outside 1
// to 4, or an empty slot, draws nothing.
void CCreatureView::DrawGroundShadow(ICanvas* pCanvas, const POINT& p, int32_t lFlags)
{
    int32_t lShadow = g_ResLoader.GetTypeE(m_Frame.lLookType);
    if (m_bFlying)
        lShadow = GROUND_SHADOW_FLYING;
    else if (m_lItemProp[ViewProp::Posture] == 1)
        lShadow = GROUND_SHADOW_POSTURE;
    if (lShadow >= 1 && lShadow < COMMON_MAGIC_SLOTS && g_pCommonMagic[lShadow])
        g_pCommonMagic[lShadow]->Draw(pCanvas, p, lFlags);
}

// Each copy of an object has its own order, so one object can have copies behind the body and
// others in front of it. The point is used as given, so offset and height must already be in it.
void CCreatureView::DrawAttached(ICanvas* pCanvas, const POINT& p, int32_t lFlags, int32_t lOrder)
{
    for (IAttachObj* pObj : m_AttachList) {
        const int32_t nCopies = pObj->GetCopyCount();
        for (int32_t i = 0; i < nCopies; ++i)
            if (pObj->GetDrawOrder(i) == lOrder)
                pObj->Draw(pCanvas, p, lFlags, i);
    }
}

// Draws the objects of order 3. Subtracting the height lifts them along with a flying view.
void CCreatureView::DrawAttachedOver(ICanvas* pCanvas, const POINT& ptAnchor)
{
    const POINT p{ptAnchor.x + m_ptTileOffset.x, ptAnchor.y + m_ptTileOffset.y - m_lItemProp[ViewProp::Height]};
    for (IAttachObj* pObj : m_AttachList)
        if (pObj->GetDrawOrder(0) == 3)
            pObj->Draw(pCanvas, p, DRAW_COLORKEY, 0);
}

// Sprites are held only while the view is in the viewport. The part ids survive leaving, so
// entering again loads the same look.
bool CCreatureView::OnEnterViewport(bool bEnter)
{
    if (bEnter) {
        for (int32_t i = 0; i < VIEW_PARTS; ++i)
            LoadPart(i);
        return true;
    }
    return ReleaseParts();
}

// A fixed box around the anchor, 128 wide and 144 high, whatever sprites are shown.
RECT& CCreatureView::GetRect(RECT& rcOut)
{
    rcOut = RECT{-64, -128, 64, 16};
    return rcOut;
}

// --- Commands ---

int32_t CCreatureView::CmdSetDir(intptr_t pDir, intptr_t)
{
    if (!pDir)
        return 0;
    const int32_t lDir = *reinterpret_cast<const int32_t*>(pDir);
    if (lDir < 0 || lDir >= VIEW_DIRS)
        return 0;
    // The same order again must not restart the walk, or the animation would begin anew with each
    // repeat.
    if (IsMoving() && m_lMoveDir == lDir)
        return 1;
    // Keeps the direction asked for, while SetFacing may turn to another one the look type has.
    // The repeat check above therefore compares with the request, not with m_lFacing.
    m_lMoveDir = lDir;
    SetFacing(lDir);
    // Comes after SetFacing, because it copies the velocity of the new facing.
    RestartWalkTime();
    StartMove();
    return 1;
}

int32_t CCreatureView::CmdMoveTo(intptr_t pTile, intptr_t)
{
    if (!pTile)
        return 0;
    const POINT ptTile = *reinterpret_cast<const POINT*>(pTile);
    // StopMove leaves the tile offset alone, so it is cleared separately at the end.
    if (IsMoving())
        StopMove();
    if (ptTile.x != m_ptTile.x || ptTile.y != m_ptTile.y) {
        // A view not yet on the map is placed there instead.
        if (IsInMap())
            g_pMapItemHost->MoveItem(m_ptTile, ptTile, this);
        else
            MoveTo(ptTile);
    }
    // Its own tile too: a creature told to face or held in place stops on its cell.
    SetTileOffset(POINT{0, 0});
    return 1;
}

int32_t CCreatureView::CmdSetBodyPart(intptr_t, intptr_t)
{
    return 0;
}

int32_t CCreatureView::CmdSetDefaultBodyPart(intptr_t, intptr_t)
{
    return 0;
}

int32_t CCreatureView::CmdSetBodyPartParam(intptr_t, intptr_t)
{
    return 0;
}

int32_t CCreatureView::CmdSetBodyPartAlpha(intptr_t, intptr_t)
{
    return 0;
}

// A nonzero first parameter adds the status display, 0 removes it. The answer is 1 when that
// worked.
int32_t CCreatureView::CmdShowStatus(intptr_t bAdd, intptr_t lStatusViewId)
{
    const int32_t lId = static_cast<int32_t>(lStatusViewId);
    return (bAdd ? AddStatusDisplay(lId) : RemoveStatusDisplay(lId)) ? 1 : 0;
}

int32_t CCreatureView::CmdSetHP(intptr_t pHP, intptr_t pMaxHP)
{
    if (!pHP || !pMaxHP) {
        KX_ERROR("CCreatureView::CmdSetHP, no HP given");
        return 0;
    }
    const int64_t llHP = *reinterpret_cast<const int32_t*>(pHP);
    // A maximum of 0 or less counts as 1, so the division below cannot fail.
    const int64_t llMax = std::max<int64_t>(1, *reinterpret_cast<const int32_t*>(pMaxHP));
    // 64-bit: HP times 100 overflows 32 bits for large creatures; outside 0..max the bar
    // stays within its picture.
    const int32_t lPercent = static_cast<int32_t>(std::clamp<int64_t>(llHP * 100 / llMax, 0, 100));
    // Only a changed whole percent shows the bar for a while. With a maximum of 1000, going from
    // 505 to 501 stays at 50 and does not restart the time.
    if (lPercent != m_lHPPercent) {
        m_lHPPercent = lPercent;
        m_lHPShowSec = HP_SHOW_SEC;
    }
    return 1;
}

// Ends only the timed display. IsHPBarShown still says yes for a view below 100 percent or with
// the flag set.
int32_t CCreatureView::CmdHideHP(intptr_t, intptr_t)
{
    m_lHPShowSec = 0;
    return 1;
}

// Starts the attack's action with the values the skill gives, then adds the blade magic if the
// skill names one.
int32_t CCreatureView::CmdShowAttack(intptr_t pAttack, intptr_t)
{
    if (!pAttack)
        return 0;
    const SActAttackData& rec = *reinterpret_cast<const SActAttackData*>(pAttack);
    SActParam param = MakeActParam();
    param.AttackData = rec;
    // Both stay 0 without a skill or a real skill host: action 0 is started and no blade is shown.
    int32_t lAction = 0;
    int32_t lBlade = 0;
    // Without the skills the attack keeps the view's own parameters: no hits given.
    if (rec.pSkill && g_pViewSkillHost != GetNullViewSkillHost()) {
        param.lHits = g_pViewSkillHost->GetSkillParam(rec.pSkill, SKILL_PARAM_ATTACK_NUM, &rec.HitData);
        param.lNoShowAct = g_pViewSkillHost->GetSkillParam(rec.pSkill, SKILL_PARAM_NO_SHOW_ACT, &rec.HitData);
        if (const SActSkillData* pFrames = g_pViewSkillHost->GetViewActFrame(rec.pSkill))
            param.SkillData = *pFrames;
        lAction = g_pViewSkillHost->GetSkillParam(rec.pSkill, SKILL_PARAM_VIEW_ACT_ID, &rec.HitData);
        lBlade = g_pViewSkillHost->GetSkillParam(rec.pSkill, SKILL_PARAM_VIEW_BLADE, &rec.HitData);
    }
    StartAction(lAction, &param);
    // Comes after StartAction, because the blade's delay is taken from the period of the action
    // just started.
    if (lBlade > 0) {
        CMagicLife* pMagic =
            g_pBasicMgr->CreateMagic(lBlade, m_ptTile.x, m_ptTile.y, m_ptTileOffset.x, m_ptTileOffset.y);
        if (pMagic)
            pMagic->ChangeDelay(GetActionPeriod());
    }
    return 1;
}

// A second hit during the flash sets the count back to its full length.
int32_t CCreatureView::CmdHurtFlash(intptr_t, intptr_t)
{
    m_lHurtTick = HURT_TICKS;
    return 1;
}

// Starts the death sequence. OnTimer counts its ticks and deletes the view at the end, so whoever
// keeps a pointer to it needs AddWatch.
int32_t CCreatureView::CmdDie(intptr_t, intptr_t)
{
    if (IsMoving())
        StopMove();
    m_bDying = TRUE;
    SetSelfOwned(this, true);
    // Only the first stop saves action and frame. If the view was already stopped for another
    // reason, the earlier picture stays saved.
    if (++m_lStopCount == 1) {
        m_lStopAction = m_Frame.lAction;
        m_lStopFrame = m_Frame.lFrame;
    }
    // Another death command during the sequence starts it over from tick 0.
    m_lDieTick = 0;
    return 1;
}

// Mode 0 attaches the magic to the view; any other mode leaves it on the map at the view's present
// place. The answer is 1 even when the magic id is unknown.
int32_t CCreatureView::CmdShowMagic(intptr_t lMagicId, intptr_t lMode)
{
    const int32_t lId = static_cast<int32_t>(lMagicId);
    if (lId == 0)
        return 0;
    if (lMode == 0) {
        IResNode* pNode = g_ResLoader.GetMagicNode(lId);
        if (pNode) {
            SViewMagicRecord rec;
            rec.lMagicId = lId;
            // With no owner, this magic is not among those CmdFlyTo finishes for
            // ATTACH_OWNER_FLIGHT.
            rec.lOwnerId = ATTACH_OWNER_NONE;
            CResLoader::ReadViewMagicParams(pNode, &rec.Params);
            AttachMagic(rec);
        }
    } else {
        g_pBasicMgr->CreateMagic(lId, m_ptTile.x, m_ptTile.y, m_ptTileOffset.x, m_ptTileOffset.y);
    }
    return 1;
}

int32_t CCreatureView::CmdDoAction(intptr_t lAction, intptr_t lFlag)
{
    // The unsigned comparison rejects negative actions as well as those too large.
    if (static_cast<uintptr_t>(lAction) >= static_cast<uintptr_t>(VIEW_ACTIONS))
        return 0;
    // A walking view takes the command as done but does not start the action.
    if (IsMoving())
        return 1;
    SActParam param = MakeActParam();
    param.lForceFlag = lFlag > 0 ? 1 : 0;
    StartAction(static_cast<int32_t>(lAction), &param);
    m_bActionByCmd = TRUE;
    return 1;
}

// A start of 0 or less asks for the full fade, from 1 upwards or from 255 downwards. The stored
// value is never 0, because OnTimer runs a fade only above 0.
int32_t CCreatureView::CmdFade(intptr_t bFadeIn, intptr_t lStart)
{
    m_bFadeIn = bFadeIn ? TRUE : FALSE;
    int32_t lValue = static_cast<int32_t>(lStart);
    if (m_bFadeIn) {
        // A fade-in makes the view visible at once, while a fade-out sets the hidden flag only
        // when OnTimer reaches 0.
        ClearFlag(MAP_ITEM_FLAG_HIDDEN);
        if (lValue <= 0)
            lValue = 1;
    } else if (lValue <= 0) {
        lValue = 255;
    }
    m_lFadeAlpha = lValue;
    return 1;
}

int32_t CCreatureView::CmdAfterImage(intptr_t lAlpha, intptr_t lLife)
{
    // No image for a dying view or one turning on the spot; the answer is still 1.
    if (m_bDying || (m_bTurning && !IsMoving()))
        return 1;
    CreateAfterImage(static_cast<uint8_t>(lAlpha), static_cast<int32_t>(lLife));
    return 1;
}

// Makes a fading copy of the figure on the view's tile. If the copy cannot be made it is released
// here, before it reaches the map or a timer.
bool CCreatureView::CreateAfterImage(uint8_t byAlpha, int32_t lFadeStep)
{
    CStaticObjEx* pImage = new CStaticObjEx;
    if (!pImage->Create(this, byAlpha, lFadeStep)) {
        pImage->Release();
        return false;
    }
    pImage->AddToMap(m_ptTile);
    pImage->AddToTimerAxis();
    // It deletes itself when faded; one still fading goes with the map.
    SetSelfOwned(pImage, true);
    return true;
}

// Starts a flight from the present position to the tile, and OnTimer moves the view along the
// path. Ordered again in mid-flight, it begins a new path from where the view is.
int32_t CCreatureView::CmdFlyTo(intptr_t pTile, intptr_t)
{
    if (m_bDying)
        return 1;
    if (!pTile)
        return 0;
    const POINT ptTile = *reinterpret_cast<const POINT*>(pTile);
    StopMove();
    m_bFlying = TRUE;
    // Ends the magic of an earlier flight before the new one is attached, so the two do not run on
    // together.
    FinishMagicOf(ATTACH_OWNER_FLIGHT);
    POINT ptFrom{0, 0};
    GetRealWorld(ptFrom);
    const POINT ptTo = TileToWorld(ptTile);
    m_FlyPath.Init(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y);
    // Cleared first, so that the pointer does not keep the old magic if the flight magic has no
    // node.
    m_pFlyMagic = nullptr;
    if (IResNode* pNode = g_ResLoader.GetMagicNode(FLIGHT_MAGIC)) {
        SViewMagicRecord rec;
        rec.lMagicId = FLIGHT_MAGIC;
        rec.lOwnerId = ATTACH_OWNER_FLIGHT;
        CResLoader::ReadViewMagicParams(pNode, &rec.Params);
        m_pFlyMagic = AttachMagic(rec);
    }
    return 1;
}

// --- Actions ---

void CCreatureView::StartAction(int32_t, const SActParam*) {}

bool CCreatureView::IsInAction(int32_t)
{
    return false;
}

// Posture 1 comes first, then the look type's flag for the other idle action.
int32_t CCreatureView::GetIdleAction()
{
    if (m_lItemProp[ViewProp::Posture] == 1)
        return ToInt(ActionId::IdlePosture);
    if (g_ResLoader.IsTypeActionFlag(m_Frame.lLookType, ToInt(ActionId::IdleAlt)))
        return ToInt(ActionId::IdleAlt);
    return ToInt(ActionId::Idle);
}

int32_t CCreatureView::GetMoveAction()
{
    switch (m_lItemProp[ViewProp::Posture]) {
    case 0:
        return ToInt(ActionId::Walk);
    case 1:
        return ToInt(ActionId::WalkPosture);
    // Postures other than 0 and 1 have no walking action, so such a view moves with the idle one.
    default:
        return ToInt(ActionId::Idle);
    }
}

void CCreatureView::StartIdle()
{
    StartAction(GetIdleAction(), nullptr);
}

void CCreatureView::StartMove()
{
    StartAction(GetMoveAction(), nullptr);
}

// An object not in the list is ignored. It leaves the list and m_pFlyMagic before it is released,
// so neither points at it while it is destroyed.
void CCreatureView::DetachObject(IAttachObj* pObj)
{
    auto it = std::find(m_AttachList.begin(), m_AttachList.end(), pObj);
    if (it == m_AttachList.end())
        return;
    m_AttachList.erase(it);
    if (m_pFlyMagic == pObj)
        m_pFlyMagic = nullptr;
    pObj->Release();
}

// Only sets the ending state; the object stays in the list. The pointer is not used until it has
// been found there.
void CCreatureView::FinishObject(IAttachObj* pObj)
{
    if (std::find(m_AttachList.begin(), m_AttachList.end(), pObj) != m_AttachList.end())
        pObj->SetState(ATTACH_STATE_ENDING);
}

// --- Timers ---

void CCreatureView::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_TICK:
        // A dying view does nothing else on its ticks: fade, hurt flash and flight all stand
        // still.
        if (m_bDying) {
            if (++m_lDieTick > DIE_TICKS) {
                const int32_t lEffect = g_ResLoader.GetTypeD(m_Frame.lLookType);
                // Both the death sound and the death magic depend on this value. A look type with
                // 0 or less disappears without either.
                if (lEffect > 0) {
                    if (GetCID() == CID_MONSTER_VIEW)
                        Fun_PlaySound(ToInt(SoundId::MonsterDeath), 0);
                    g_pBasicMgr->CreateMagic(DEATH_MAGIC_BASE + lEffect, m_ptTile.x, m_ptTile.y, m_ptTileOffset.x,
                                             m_ptTileOffset.y);
                }
                // Gone: nothing may touch the view after this.
                delete this;
            }
            return;
        }
        // 0 and -1 both mean that no fade is running. At 255 a fade-in changes to -1, which takes
        // the alpha limit off in GetPartAlpha.
        if (m_lFadeAlpha > 0) {
            if (m_bFadeIn) {
                m_lFadeAlpha += 2;
                if (m_lFadeAlpha >= 255)
                    m_lFadeAlpha = -1;
            } else if (--m_lFadeAlpha <= 0) {
                SetFlag(MAP_ITEM_FLAG_HIDDEN);
            }
        }
        if (m_lHurtTick > 0)
            --m_lHurtTick;
        // Climbing and travelling are separate: at the end of the path the view stays in the air,
        // and it may still be rising.
        if (m_bFlying) {
            if (m_lItemProp[ViewProp::Height] < FLIGHT_HEIGHT)
                m_lItemProp[ViewProp::Height] += FLIGHT_RISE;
            if (!m_FlyPath.IsEnd()) {
                POINT pt{0, 0};
                m_FlyPath.Skip(pt, FLIGHT_STEP_POINTS);
                MoveToWorld(pt);
            }
        }
        return;
    case TIMER_SECOND:
        if (m_lHPShowSec > 0)
            --m_lHPShowSec;
        return;
    case TIMER_SHADOW:
        CmdAfterImage(SHADOW_ALPHA, SHADOW_LIFE);
        return;
    default:
        return;
    }
}

// A period below 1 starts nothing and gives false.
bool CCreatureView::AddViewTimer(int nTimerId, int32_t lPeriod, const char* szLabel)
{
    if (lPeriod < 1)
        return false;
    return m_Timers.Start(nTimerId, lPeriod, szLabel);
}

void CCreatureView::RemoveViewTimer(int nTimerId)
{
    m_Timers.Stop(nTimerId);
}

// --- Watchers ---

void CCreatureView::AddWatch(CCreatureView** ppWatcher)
{
    // The address of the holder's pointer is kept, not a copy of its value. The holder must call
    // RemoveWatch before that variable goes away, or the destructor would read and write memory no
    // longer its own.
    if (ppWatcher)
        m_WatchList.push_back(ppWatcher);
}

void CCreatureView::RemoveWatch(CCreatureView** ppWatcher)
{
    // Takes out one entry, so a watcher added twice has to be removed twice.
    auto it = std::find(m_WatchList.begin(), m_WatchList.end(), ppWatcher);
    if (it != m_WatchList.end())
        m_WatchList.erase(it);
}

// --- Status display pieces the commands use ---

void CCreatureView::ShowShadow(bool bOn)
{
    // Stopped in either case, so switching on twice restarts the timer.
    RemoveViewTimer(TIMER_SHADOW);
    if (bOn)
        AddViewTimer(TIMER_SHADOW, SHADOW_PERIOD, "CCreatureView::ShowShadow");
}

bool CCreatureView::IsHPBarShown()
{
    // Below 100 percent the bar is always shown, so the seconds matter only for a view at full
    // health.
    return TestFlag(MAP_ITEM_FLAG_VIEW_16) || m_lHPPercent != 100 || m_lHPShowSec > 0;
}

// Draws the bar centred on the point: the back first, then the filled part over it.
void CCreatureView::DrawHPBar(ICanvas* pCanvas, const POINT& pt)
{
    if (!pCanvas || !IsHPBarShown())
        return;
    const int32_t lY = pt.y - HP_BAR_RISE;
    // The bars are the interface's pictures: a view drawn without them (the view tests) shows none.
    if (g_pBloodBack) {
        const int w = g_pBloodBack->GetWidth(), h = g_pBloodBack->GetHeight();
        pCanvas->DrawBitmapRect(pt.x - w / 2, lY - h / 2, w, h, g_pBloodBack, 0, 0, 0);
    }
    // As the back: no picture, no bar.
    if (g_pBlood) {
        const int w = g_pBlood->GetWidth(), h = g_pBlood->GetHeight();
        // The filled part keeps its left edge and shrinks from the right. A picture 50 wide at 33
        // percent shows 50 * 33 / 100 = 16, and at 1 percent it comes to 0 and is not drawn.
        const int lShown = w * std::clamp(m_lHPPercent, 0, 100) / 100;
        if (lShown > 0)
            pCanvas->DrawBitmapRect(pt.x - w / 2, lY - h / 2, lShown, h, g_pBlood, 0, 0, 0);
    }
}

// Needs both the thing behind the view and a skill; otherwise the host is not asked and the answer
// is false.
bool CCreatureView::FireAttack(SActParam& param)
{
    if (!m_pThing || !param.AttackData.pSkill)
        return false;
    return g_pViewSkillHost->Fire(param.AttackData.pSkill, &param.AttackData);
}

// --- Accessors ---

POINT CCreatureView::GetAttPt(int32_t lIndex) const
{
    // LoadLookTypeData fills eight points; any other index gives (0, 0).
    if (lIndex < 0 || lIndex >= 8)
        return POINT{0, 0};
    return m_ptAttPt[lIndex];
}

// Gives 0 for a part with no resource of its own as well as for a bad part number. If the part's
// own resource failed to load, this is the default's id.
int32_t CCreatureView::GetPartRes(int32_t lPart) const
{
    return lPart >= 0 && lPart < VIEW_PARTS ? m_lPartRes[lPart] : 0;
}

int32_t CCreatureView::GetPartDefRes(int32_t lPart) const
{
    return lPart >= 0 && lPart < VIEW_PARTS ? m_lPartDefRes[lPart] : 0;
}
