// How a creature view shows the statuses on its creature: each status's StatusView node names
// particles on body parts, a spin, a shape, transparency, afterimages, a tint, a freeze, a
// forced action or an attached magic. Several statuses combine through counts, lists and
// shape priorities; the spin, afterimages and forced action go by the last add or first remove.
#include <algorithm>
#include <vector>

#include "display/ActionId.h"
#include "display/AttachObj.h"
#include "display/CreatureView.h"
#include "display/EmitterHost.h"
#include "display/ResLoader.h"
#include "engine/ResMgr.h"

namespace {

// The reader keeps at most these 17 values; entries past the sixteenth part are ignored.
constexpr int32_t PARTICLE_VALUES = 17;  // definition id, then up to 16 parts
// Status alphas run from 0 to 254. 255 is left out because UpdateAlpha uses it to mean that no
// status sets an alpha.
constexpr int32_t STATUS_ALPHA_MAX = 254;
constexpr int32_t NO_ALPHA = 255;

// The lowest mode in force, or -1.
int32_t LowestPalMode(const int32_t (&lCounts)[PAL_CHANGE_LAST + 1])
{
    // Index 0 is skipped because modes start at 1. When several modes are counted the smallest
    // number wins, and a larger one shows again once the smaller one's count is back to 0.
    for (int32_t m = 1; m <= PAL_CHANGE_LAST; ++m)
        if (lCounts[m] > 0)
            return m;
    return -1;
}

bool ValidPart(int32_t lPart)
{
    return lPart >= 0 && lPart < VIEW_PARTS;
}

int CountValues(IResNode* pNode, const char* szKey)
{
    // The null buffer of size 0 asks only for the number of values, so callers can check the count
    // before reading.
    return pNode->GetIntArray(szKey, nullptr, 0);
}

int GetValue(IResNode* pNode, const char* szKey, int nDefault)
{
    int nValue = nDefault;
    pNode->GetInt(szKey, &nValue, nDefault);
    return nValue;
}

// The parts "Status_Particle" lists, up to the first that is no part; false when it lists none.
bool ReadParticleParts(IResNode* pNode, int32_t& lDefId, std::vector<int32_t>& parts)
{
    if (CountValues(pNode, "Status_Particle") <= 1)
        return false;
    int nValues[PARTICLE_VALUES];
    // VIEW_PARTS is not a valid part, so slots the node does not fill end the loop below. With the
    // values 7, 0, 3 the definition is 7 and the parts are 0 and 3; the next slot still holds
    // VIEW_PARTS and stops the scan.
    std::fill(std::begin(nValues), std::end(nValues), VIEW_PARTS);
    pNode->GetIntArray("Status_Particle", nValues, PARTICLE_VALUES);
    lDefId = nValues[0];
    parts.clear();
    for (int i = 1; i < PARTICLE_VALUES && ValidPart(nValues[i]); ++i)
        parts.push_back(nValues[i]);
    return true;
}

// "Status_DoAction": action and flag, false unless both are there and the action exists.
bool ReadDoAction(IResNode* pNode, int32_t& lAction, int32_t& lFlag)
{
    if (CountValues(pNode, "Status_DoAction") != 2)
        return false;
    int nValues[2] = {0, 0};
    pNode->GetIntArray("Status_DoAction", nValues, 2);
    lAction = nValues[0];
    lFlag = nValues[1];
    // Both outputs are already written when this returns false, so callers use them only after
    // true.
    return lAction >= 0 && lAction < VIEW_ACTIONS;
}

// "Status_ChangeShap": look id and priority (0 when absent).
bool ReadShape(IResNode* pNode, int32_t& lLook, int32_t& lPriority)
{
    const int nCount = CountValues(pNode, "Status_ChangeShap");
    if (nCount != 1 && nCount != 2)
        return false;
    int nValues[2] = {0, 0};
    pNode->GetIntArray("Status_ChangeShap", nValues, 2);
    lLook = nValues[0];
    lPriority = nValues[1];
    return true;
}

}  // namespace

// Applies each effect the node lists. The result speaks only for the attached magic: false also
// comes back when the other effects were applied but the node has no MagicID, or the magic was not
// attached.
bool CCreatureView::AddStatusDisplay(int32_t lStatusViewId)
{
    IResNode* pNode = g_ResLoader.GetStatusViewNode(lStatusViewId);
    if (!pNode)
        return false;
    int32_t lDefId = 0;
    std::vector<int32_t> parts;
    if (ReadParticleParts(pNode, lDefId, parts))
        for (int32_t lPart : parts)
            AddPartEmitter(lDefId, lPart);
    if (CountValues(pNode, "Status_Turn") == 2) {
        int nValues[2] = {0, 0};
        pNode->GetIntArray("Status_Turn", nValues, 2);
        m_bTurning = TRUE;
        m_lTurnAction = nValues[0];
        m_lTurnFrame = nValues[1];
    }
    int32_t lLook = 0, lPriority = 0;
    if (ReadShape(pNode, lLook, lPriority))
        AddShape(lLook, lPriority);
    // The default of -1 lies outside the accepted range, so a node without the key adds nothing to
    // the alpha list.
    const int nAlpha = GetValue(pNode, "Status_Alpha", -1);
    if (nAlpha >= 0 && nAlpha <= STATUS_ALPHA_MAX)
        AddAlpha(nAlpha);
    if (GetValue(pNode, "Status_bNeedShadow", 0) != 0)
        ShowShadow(true);
    const int nPalMode = GetValue(pNode, "Status_ChangePal", 0);
    if (nPalMode >= 1 && nPalMode <= PAL_CHANGE_LAST)
        AddPalMode(nPalMode);
    // The count rises only for a status that freezes, and only the first freeze saves the pose;
    // later ones share it. This runs before the forced action below, so a status with both freezes
    // the pose held before that action.
    if (GetValue(pNode, "Status_Stop", 0) > 0 && ++m_lStopCount == 1) {
        m_lStopAction = m_Frame.lAction;
        m_lStopFrame = m_Frame.lFrame;
    }
    int32_t lAction = 0, lFlag = 0;
    if (ReadDoAction(pNode, lAction, lFlag)) {
        // StopMove ends in StartIdle, so it has to come before StartAction; the other way round,
        // idle would replace the forced action.
        if (IsMoving())
            StopMove();
        SActParam param = MakeActParam();
        if (lFlag != 0)
            param.lForceFlag = 1;
        else
            param.lHits = 1;
        StartAction(lAction, &param);
        m_bActionByCmd = TRUE;
    }
    const int nMagic = GetValue(pNode, "MagicID", 0);
    if (nMagic == 0)
        return false;
    IResNode* pMagic = g_ResLoader.GetMagicNode(nMagic);
    if (!pMagic)
        return false;
    SViewMagicRecord rec;
    rec.lMagicId = nMagic;
    // The status view id is stored as the owner, which is how RemoveStatusDisplay finds this magic
    // again.
    rec.lOwnerId = lStatusViewId;
    CResLoader::ReadViewMagicParams(pMagic, &rec.Params);
    return AttachMagic(rec) != nullptr;
}

// Reads the node again and undoes what it lists, so the node must hold the same values as when the
// status was added. True means that an attached magic was set to ending.
bool CCreatureView::RemoveStatusDisplay(int32_t lStatusViewId)
{
    IResNode* pNode = g_ResLoader.GetStatusViewNode(lStatusViewId);
    if (!pNode)
        return false;
    // The same parts the add read, part 0 among them: each emitter the add put on comes off.
    int32_t lDefId = 0;
    std::vector<int32_t> parts;
    if (ReadParticleParts(pNode, lDefId, parts))
        for (int32_t lPart : parts)
            RemovePartEmitter(lPart);
    if (CountValues(pNode, "Status_Turn") == 2)
        m_bTurning = FALSE;
    int32_t lLook = 0, lPriority = 0;
    if (ReadShape(pNode, lLook, lPriority))
        RemoveShape(lLook, lPriority);
    const int nAlpha = GetValue(pNode, "Status_Alpha", -1);
    if (nAlpha >= 0 && nAlpha <= STATUS_ALPHA_MAX)
        RemoveAlpha(nAlpha);
    if (GetValue(pNode, "Status_bNeedShadow", 0) != 0)
        ShowShadow(false);
    const int nPalMode = GetValue(pNode, "Status_ChangePal", 0);
    if (nPalMode >= 1 && nPalMode <= PAL_CHANGE_LAST)
        RemovePalMode(nPalMode);
    // The frame saved by the first freeze stays for the next one.
    if (GetValue(pNode, "Status_Stop", 0) > 0)
        --m_lStopCount;
    int32_t lAction = 0, lFlag = 0;
    if (ReadDoAction(pNode, lAction, lFlag)) {
        // Idle starts only while the forced action is still the current one, so a different action
        // begun since then is not cut short.
        if (m_Frame.lAction == lAction)
            StartAction(ToInt(ActionId::Idle), nullptr);
        m_bActionByCmd = FALSE;
    }
    // The magic is only told to end and stays in the list. One already ending is passed over, so a
    // status added again finds its newer magic; the first match ends the search.
    for (IAttachObj* pObj : m_AttachList) {
        if (pObj->GetOwnerId() == lStatusViewId && pObj->GetState() != ATTACH_STATE_ENDING) {
            pObj->SetState(ATTACH_STATE_ENDING);
            return true;
        }
    }
    return false;
}

// --- Attached magic

IAttachObj* CCreatureView::CreateAttachObj(const SViewMagicRecord& rec)
{
    CAttachObjEx* pObj = new CAttachObjEx(this);
    if (!pObj->Create(rec)) {
        // A failed object never reached the attach list, so its reference is given back here.
        pObj->Release();
        return nullptr;
    }
    return pObj;
}

// Returns null when the magic is refused or cannot be created. The cast turns a negative frame
// into a large number, so only frames 0 to 2 count as just started; the owner is not compared.
IAttachObj* CCreatureView::AttachMagic(const SViewMagicRecord& rec)
{
    // The same magic just started is not started twice.
    for (IAttachObj* pObj : m_AttachList)
        if (pObj->GetMagicId() == rec.lMagicId && static_cast<uint32_t>(pObj->GetFrame()) <= 2)
            return nullptr;
    IAttachObj* pObj = CreateAttachObj(rec);
    if (pObj)
        m_AttachList.push_back(pObj);
    return pObj;
}

// Ends every live magic of the owner, where RemoveStatusDisplay stops at the first.
void CCreatureView::FinishMagicOf(int32_t lOwnerId)
{
    for (IAttachObj* pObj : m_AttachList)
        if (pObj->GetOwnerId() == lOwnerId && pObj->GetState() != ATTACH_STATE_ENDING)
            pObj->SetState(ATTACH_STATE_ENDING);
}

// --- Shapes

void CCreatureView::AddShape(int32_t lLookId, int32_t lPriority)
{
    // The priority is also the slot index, and a filled slot refuses a second look. A look below
    // the top one is stored without being shown and waits until the higher ones are gone.
    if (lLookId == 0 || lPriority < 0 || lPriority >= VIEW_SHAPES || m_lShape[lPriority] != 0)
        return;
    m_lShape[lPriority] = lLookId;
    if (lPriority > m_lShapeTop) {
        m_lShapeTop = lPriority;
        ApplyShape();
    }
}

void CCreatureView::RemoveShape(int32_t lLookId, int32_t lPriority)
{
    // The look id must match the slot, so removing a status whose shape was refused does not take
    // away the look that holds the slot.
    if (lLookId == 0 || lPriority < 0 || lPriority >= VIEW_SHAPES || m_lShape[lPriority] != lLookId)
        return;
    m_lShape[lPriority] = 0;
    if (lPriority != m_lShapeTop)
        return;
    m_lShapeTop = -1;
    // The removed slot was the highest filled one, so searching downwards from it is enough. If
    // nothing is found the top stays -1 and ApplyShape brings back the creature's own look.
    for (int32_t p = lPriority; p >= 0; --p) {
        if (m_lShape[p] != 0) {
            m_lShapeTop = p;
            break;
        }
    }
    ApplyShape();
}

// Shows the look in the top slot, or restores the saved parts when there is none.
void CCreatureView::ApplyShape()
{
    // Saved only on the change from the creature's own look to a shape. Saving again between two
    // shapes would overwrite the own look with the first shape's parts.
    if (m_lShapeTop >= 0 && !m_bShapeChanged) {
        std::copy(std::begin(m_lPartRes), std::end(m_lPartRes), m_lSavePartRes);
        std::copy(std::begin(m_byPartPal), std::end(m_byPartPal), m_bySavePartPal);
        std::copy(std::begin(m_byPartAlpha), std::end(m_byPartAlpha), m_bySavePartAlpha);
    }
    m_bShapeChanged = m_lShapeTop >= 0 ? TRUE : FALSE;
    // Held groups must go before the ids change, because LoadPart returns a held group without
    // comparing its id.
    for (int32_t i = 0; i < VIEW_PARTS; ++i)
        ReleasePart(i);
    std::fill(std::begin(m_lPartRes), std::end(m_lPartRes), 0);
    if (m_lShapeTop < 0) {
        std::copy(std::begin(m_lSavePartRes), std::end(m_lSavePartRes), m_lPartRes);
        std::copy(std::begin(m_bySavePartPal), std::end(m_bySavePartPal), m_byPartPal);
        std::copy(std::begin(m_bySavePartAlpha), std::end(m_bySavePartAlpha), m_byPartAlpha);
        m_Frame.lLookType = m_lBaseLookType;
        InitRes();
        return;
    }
    const int32_t lLook = m_lShape[m_lShapeTop];
    int32_t lType = 0;
    // Parts the look does not list keep their palette shifts and alphas.
    int32_t lResIds[VIEW_PARTS] = {};
    int32_t lAlphas[VIEW_PARTS];
    int32_t lPals[VIEW_PARTS];
    std::copy(std::begin(m_byPartAlpha), std::end(m_byPartAlpha), lAlphas);
    std::copy(std::begin(m_byPartPal), std::end(m_byPartPal), lPals);
    if (!g_ResLoader.GetLookType(lLook, &lType) || !g_ResLoader.GetLookParts(lLook, lResIds, lAlphas, lPals)) {
        // Dropped: the next shape shows, or the creature's own look.
        RemoveShape(lLook, m_lShapeTop);
        return;
    }
    for (int32_t i = 0; i < VIEW_PARTS; ++i) {
        // An id of 0 makes LoadPart fall back to the part's default resource.
        m_lPartRes[i] = lResIds[i];
        m_byPartAlpha[i] = static_cast<uint8_t>(lAlphas[i]);
        m_byPartPal[i] = static_cast<uint8_t>(lPals[i]);
    }
    m_Frame.lLookType = lType;
    InitRes();
}

// --- Spin and freeze

SViewFrame CCreatureView::PrepareShownFrame()
{
    // The spin and freeze change a copy, so the real action and frame stay as they are; only the
    // direction is written back.
    SViewFrame shown = m_Frame;
    if (m_bTurning) {
        shown.lAction = m_lTurnAction;
        shown.lFrame = m_lTurnFrame;
        // Each call turns the view one direction down, and from 0 it wraps to the last one.
        if (--m_lTurnDir < 0)
            m_lTurnDir = VIEW_DIRS - 1;
        m_lFacing = m_lTurnDir;
        m_Frame.lDir = m_lTurnDir;
        shown.lDir = m_lTurnDir;
    }
    // The freeze comes after the spin and overrides its action and frame, but not its direction: a
    // frozen creature can still turn.
    if (m_lStopCount > 0) {
        shown.lAction = m_lStopAction;
        shown.lFrame = m_lStopFrame;
    }
    return shown;
}

// --- Part emitters

void CCreatureView::AddPartEmitter(int32_t lDefId, int32_t lPart)
{
    // A part carries one emitter at a time, and the first one stays. A null from the host leaves
    // the part free for a later add.
    if (!ValidPart(lPart) || m_pPartEmitter[lPart])
        return;
    m_pPartEmitter[lPart] = g_pEmitterHost->CreateEmitter(lDefId);
}

void CCreatureView::RemovePartEmitter(int32_t lPart)
{
    if (!ValidPart(lPart) || !m_pPartEmitter[lPart])
        return;
    g_pEmitterHost->ReleaseEmitter(m_pPartEmitter[lPart]);
    // Cleared so that a second removal, or ReleasePartEmitters, does not release the same emitter
    // again.
    m_pPartEmitter[lPart] = nullptr;
}

void CCreatureView::ReleasePartEmitters()
{
    for (int32_t i = 0; i < VIEW_PARTS; ++i)
        RemovePartEmitter(i);
}

CParticleEmitter* CCreatureView::GetPartEmitter(int32_t lPart) const
{
    return ValidPart(lPart) ? m_pPartEmitter[lPart] : nullptr;
}

// --- Alpha and tints

void CCreatureView::AddAlpha(int32_t lAlpha)
{
    m_AlphaList.push_back(lAlpha);
    UpdateAlpha();
}

void CCreatureView::RemoveAlpha(int32_t lAlpha)
{
    // Erases one entry only, so two statuses with the same alpha each keep their own.
    auto it = std::find(m_AlphaList.begin(), m_AlphaList.end(), lAlpha);
    if (it != m_AlphaList.end())
        m_AlphaList.erase(it);
    UpdateAlpha();
}

// The lowest alpha wins: with 120 and 200 listed the view uses 120, and 200 once 120 is removed.
// Alpha 0 sets the hidden flag instead, because GetPartAlpha reads a zero m_byAlpha as no
// override.
void CCreatureView::UpdateAlpha()
{
    int32_t lMin = NO_ALPHA;
    for (int32_t lAlpha : m_AlphaList)
        lMin = std::min(lMin, lAlpha);
    ClearFlag(MAP_ITEM_FLAG_HIDDEN);
    if (lMin < 1)
        SetFlag(MAP_ITEM_FLAG_HIDDEN);
    else if (lMin < NO_ALPHA)
        m_byAlpha = static_cast<uint8_t>(lMin);
    else
        m_byAlpha = 0;
}

void CCreatureView::AddPalMode(int32_t lMode)
{
    if (lMode < 1 || lMode > PAL_CHANGE_LAST)
        return;
    // Counted rather than set, so a mode stays in force until each status that added it is
    // removed.
    ++m_lPalModeCount[lMode];
    m_lPalMode = LowestPalMode(m_lPalModeCount);
}

void CCreatureView::RemovePalMode(int32_t lMode)
{
    if (lMode < 1 || lMode > PAL_CHANGE_LAST)
        return;
    --m_lPalModeCount[lMode];
    m_lPalMode = LowestPalMode(m_lPalModeCount);
}
