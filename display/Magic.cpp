/*
 * Plays animated magics: a resource record sets up sprite, palette, offsets, layer and sound, a
 * timer steps the frame, and Draw paints it while the sprite is held. GetSprite loads the sprite
 * on demand and leaving the viewport drops it, while the timer goes on counting. A response is
 * told once, at the end of a frame cycle or when the magic is cleared. Variants build on this: one
 * rises as it plays, one draws a second magic beneath itself, and one deletes itself after its
 * last frame unless told to repeat.
 */
#include "display/Magic.h"

#include <algorithm>
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/FunSound.h"
#include "display/Ani.h"
#include "display/ItemBlock.h"
#include "display/MakeResponse.h"
#include "display/MapItemHost.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"

namespace {

// A magic's footprint is the lower corner of its tile.
constexpr int32_t MAGIC_FOOT_DOWN = 16;

// The record's layer code; other codes keep the current layer.
bool LayerFromCode(int32_t lCode, int32_t& lLayer)
{
    static constexpr int32_t kLayers[] = {11, 100, 1000, 100000};
    // Refused codes leave lLayer untouched, which is why Init passes in the current layer and not
    // a blank value.
    if (lCode < 0 || lCode > 3)
        return false;
    lLayer = kLayers[lCode];
    return true;
}

}  // namespace

CMagic::CMagic()
    : m_lMagicID(0),
      m_lPalValue{0, 0, 0},
      m_lDelay(0),
      m_byFrameCount(0),
      m_byCurFrame(0),
      m_lForceFrame(0),
      m_lEmptyFrame(0),
      m_ptAnchor{0, 0},
      m_pResponse(nullptr),
      m_lShakeID(0),
      m_lSoundID(0),
      m_bSoundLoop(0),
      m_lSoundHandle(-1),
      m_bRegistered(false)
{
}

CMagic::~CMagic()
{
    // Derived parts are already destroyed here, so only this class's own version can run.
    CMagic::Clear();
}

ITimeAxis* CMagic::GetTimerAxis() const
{
    return g_pTimeAxis;
}

ITimeAxis* CMagicUI::GetTimerAxis() const
{
    // AddToTimerAxis and ChangeDelay ask this method for the axis, so overriding it alone moves
    // the frame timer.
    return g_pTimeAxisNormal;
}

bool CMagic::OnCreateItem(const void* pData, int32_t lLen)
{
    int32_t lId = 0;
    if (!ReadItemBlockId(pData, lLen, lId))
        return false;
    IResNode* pNode = g_ResLoader.GetMagicNode(lId);
    if (!pNode)
        return false;
    SMagicParams rec;
    CResLoader::ReadMagicParams(pNode, &rec);
    // Init derives the sprite's id from the record, so a record without an id takes the one asked
    // for.
    if (rec.lId == 0)
        rec.lId = lId;
    // The result is not used: a magic whose sprite cannot be loaded is still created, and
    // GetSprite tries again on entering the viewport. The timer comes after, as Init sets its
    // delay.
    Init(rec);
    AddToTimerAxis();
    return true;
}

bool CMagic::Init(const SMagicParams& rec)
{
    m_lMagicID = MagicOfRecord(rec.lId);
    m_ptDrawOffset = POINT{rec.lOffset[0], rec.lOffset[1]};
    m_ptAnchor = POINT{rec.lAnchor[0], rec.lAnchor[1]};
    std::copy(std::begin(rec.lPalValue), std::end(rec.lPalValue), m_lPalValue);
    m_lDelay = rec.lDelay;
    m_lForceFrame = rec.lForceFrame;
    m_lEmptyFrame = rec.lEmptyFrame;
    m_lShakeID = rec.lShakeID;
    m_lSoundID = rec.lSoundID;
    m_bSoundLoop = rec.bSoundLoop;
    int32_t lLayer = GetLayerValue();
    if (LayerFromCode(rec.lLayerValue, lLayer))
        SetLayerValue(lLayer);
    // This has to be last, because loading the sprite reads the magic id and the palette values
    // set above.
    return GetSprite() != nullptr;
}

CAni* CMagic::GetSprite()
{
    if (m_Ani.IsHeld())
        return m_Ani.Get();
    CAni* pAni = m_Ani.Take(&CResLoader::GetMagicAni, m_lMagicID, m_lMagicID + RESKEY_MAGIC);
    if (!pAni)
        return nullptr;
    // Only the sprite's own colours: shifts and bright tables leave the rest alone.
    m_Palette.SetColors(pAni->GetPalette(), pAni->GetColorCount());
    // The shift is applied to colours freshly copied from the sprite, so reloading after a drop
    // does not shift them twice.
    if (m_lPalValue[0] != 0 || m_lPalValue[1] != 0 || m_lPalValue[2] != 0)
        m_Palette.ShiftHSL(m_lPalValue[0], m_lPalValue[1], m_lPalValue[2], true, CColor16(), 360);
    // The count stays when the sprite is dropped, so OnTimer can go on stepping frames out of
    // view.
    m_byFrameCount = static_cast<uint8_t>(pAni->GetFrameCount());
    return pAni;
}

bool CMagic::DropSprite()
{
    return m_Ani.Drop();
}

bool CMagic::AddToTimerAxis()
{
    if (m_bRegistered)
        return false;
    ITimeAxis* pAxis = GetTimerAxis();
    // With a delay of 0 or less no timer runs and the magic is not marked registered, so a later
    // call can still start it.
    if (m_lDelay > 0 && pAxis) {
        m_bRegistered = true;
        m_FrameTimer.Start(pAxis, m_lDelay, "CMagic::AddToTimerAxis");
    }
    return true;
}

bool CMagic::RemoveFromTimerAxis()
{
    if (m_bRegistered) {
        m_FrameTimer.Stop();
        m_bRegistered = false;
    }
    return true;
}

void CMagic::ChangeDelay(int32_t lDelay)
{
    // A magic with a forced frame keeps its delay and timer as they are.
    if (m_lForceFrame != 0)
        return;
    m_lDelay = lDelay;
    RemoveFromTimerAxis();
    ITimeAxis* pAxis = GetTimerAxis();
    // A period of 0 or less would fire every frame: such a magic stands still instead.
    if (lDelay > 0 && pAxis) {
        m_FrameTimer.Start(pAxis, lDelay, "CMagic::ChangeDelay");
        m_bRegistered = true;
    }
}

void CMagic::SetLoc(const POINT& ptTile)
{
    m_ptTile = ptTile;
    m_ptWorld = TileToWorld(ptTile);
    // The foot is a single point, so both ends are the same: a world y of 100 puts them at 116.
    m_ptFootA = POINT{m_ptWorld.x, m_ptWorld.y + MAGIC_FOOT_DOWN};
    m_ptFootB = m_ptFootA;
}

bool CMagic::AddToMap(const POINT& ptTile)
{
    // A second call must not play the sound or shake the map again.
    if (m_bInMap)
        return true;
    const POINT ptAt = ptTile;  // the map may rewrite what ptTile refers to
    if (!g_pMapItemHost->AddItem(ptAt, this))
        return false;
    // RemoveFromMap hands this tile back to the host, so it must be the one the magic was added
    // at.
    m_ptTile = ptAt;
    m_lSoundHandle = Fun_PlaySound(m_lSoundID, m_bSoundLoop);
    if (m_lShakeID > 0)
        g_pMapItemHost->StartShake(g_ResLoader.GetShakeRecord(m_lShakeID));
    m_bInMap = TRUE;
    return true;
}

bool CMagic::RemoveFromMap()
{
    if (!m_bInMap)
        return true;
    Fun_StopSound(m_lSoundHandle);
    // When the host refuses, the magic stays marked as in the map, so a later call tries again.
    if (!g_pMapItemHost->RemoveItem(m_ptTile, this))
        return false;
    m_bInMap = FALSE;
    return true;
}

bool CMagic::OnEnterViewport(bool bEnter)
{
    if (bEnter)
        return GetSprite() != nullptr;
    return DropSprite();
}

void CMagic::DrawFrame(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFrame, int32_t lFlags)
{
    // The caller must have made sure the sprite is held, as Draw does. A view x of 200, draw
    // offset 5, frame offset -30 and magic anchor 10, with no tile offset, draw at 165.
    int32_t ox = 0, oy = 0;
    m_Ani.Get()->GetFrameOffset(lFrame, ox, oy);
    const int32_t x = ptAnchor.x + m_ptTileOffset.x + m_ptDrawOffset.x + ox - m_ptAnchor.x;
    const int32_t y = ptAnchor.y + m_ptTileOffset.y + m_ptDrawOffset.y + oy - m_ptAnchor.y;
    m_Ani.Get()->Draw(pCanvas, x, y, lFrame, lFlags, m_Palette.GetPalette(PAL_CHANGE_NONE), 0);
}

void CMagic::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (m_lEmptyFrame > 0 || !pCanvas || !m_Ani.Get())
        return;
    DrawFrame(pCanvas, ptAnchor, GetDrawFrame(), lFlags);
}

RECT& CMagic::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    CAni* pAni = m_Ani.Get();
    if (!pAni)
        return rcOut;
    const int32_t lFrame = GetDrawFrame();
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(lFrame, ox, oy);
    // The rectangle is relative to the drawing anchor and uses the frame Draw would show;
    // m_ptTileOffset is not part of it.
    rcOut.left = ox + m_ptDrawOffset.x - m_ptAnchor.x;
    rcOut.top = oy + m_ptDrawOffset.y - m_ptAnchor.y;
    rcOut.right = rcOut.left + pAni->GetFrameWidth(lFrame);
    rcOut.bottom = rcOut.top + pAni->GetFrameHeight(lFrame);
    return rcOut;
}

void CMagic::TellResponse()
{
    if (IMakeResponse* pResponse = m_pResponse) {
        // Cleared before the call, so that a response which clears or destroys the magic in its
        // handler is not told a second time.
        m_pResponse = nullptr;
        pResponse->OnMakeEnd(MakeEnd::Done, this, m_ptTile.x, m_ptTile.y, 0);
    }
}

CMagic* CMagic::NewInnerMagic(int32_t lMagicId)
{
    // The caller owns the returned magic and gives it up with Release.
    CMagic* pMagic = new CMagic;
    if (!pMagic->OnCreateItem(&lMagicId, sizeof(lMagicId))) {
        pMagic->Release();
        return nullptr;
    }
    pMagic->GetSprite();
    return pMagic;
}

void CMagic::DrawMagicFrame(ICanvas* pCanvas, CMagic& magic, int32_t x, int32_t y, int32_t lFrame, int32_t lFlags)
{
    // GetSprite rather than the held pointer, so an inner magic whose sprite was dropped gets it
    // loaded again here.
    CAni* pAni = magic.GetSprite();
    if (!pCanvas || !pAni)
        return;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(lFrame, ox, oy);
    pAni->Draw(pCanvas, x + ox - magic.m_ptAnchor.x, y + oy - magic.m_ptAnchor.y, lFrame, lFlags,
               magic.m_Palette.GetPalette(PAL_CHANGE_NONE), 0);
}

void CMagic::OnTimer(int)
{
    // Each empty frame takes one tick in which nothing is drawn: with 3, the fourth tick is the
    // first to step the frame.
    if (m_lEmptyFrame > 0) {
        --m_lEmptyFrame;
        return;
    }
    ++m_byCurFrame;
    if (m_byCurFrame >= m_byFrameCount) {
        m_byCurFrame = 0;
        // The frame is reset first and nothing is touched after the telling. Later cycles go on
        // without a response unless a new one is set.
        TellResponse();
    }
}

void CMagic::Clear()
{
    DropSprite();
    // Told before the tile is zeroed, since the response is given the tile; RemoveFromMap needs it
    // as well.
    TellResponse();
    RemoveFromMap();
    RemoveFromTimerAxis();
    m_ptAnchor = POINT{0, 0};
    m_ptTile = POINT{0, 0};
}

// --- CMagicRain

namespace {
constexpr POINT RAIN_START_OFFSET{13, -40};
constexpr int32_t RAIN_TOP_Y = -79;  // rising stops once above this
constexpr int32_t RAIN_RISE_PERIOD = 5;
constexpr int32_t RAIN_LAYER = 10000;
}  // namespace

CMagicRain::CMagicRain()
{
    // Only a starting value: Init sets another layer when the record's code is from 0 to 3.
    SetLayerValue(RAIN_LAYER);
}

bool CMagicRain::OnCreateItem(const void* pData, int32_t lLen)
{
    if (!CMagic::OnCreateItem(pData, lLen))
        return false;
    // Init has stored the record's offset in this member, so the rain's own must be set after the
    // base call.
    m_ptDrawOffset = RAIN_START_OFFSET;
    return true;
}

bool CMagicRain::HitTest(const RECT& rcHit)
{
    RECT rc;
    GetRect(rc);
    // Edges that merely touch do not overlap. The tested rectangle must be relative to the drawing
    // anchor, as GetRect's is.
    return rcHit.left < rc.right && rc.left < rcHit.right && rcHit.top < rc.bottom && rc.top < rcHit.bottom;
}

bool CMagicRain::AddToTimerAxis()
{
    const bool bResult = CMagic::AddToTimerAxis();
    if (m_ptDrawOffset.y >= RAIN_TOP_Y)
        m_RiseTimer.Start(RAIN_RISE_PERIOD, "CMagicRain::AddToTimerAxis");
    return bResult;
}

void CMagicRain::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_RISE) {
        CMagic::OnTimer(nTimerId);
        return;
    }
    // From -40 the offset falls by one a tick; -79 still goes on and -80 stops the timer, 40 steps
    // in all.
    --m_ptDrawOffset.y;
    if (m_ptDrawOffset.y < RAIN_TOP_Y)
        m_RiseTimer.Stop();
}

// --- CMagicPair

CMagicPair::CMagicPair() : m_pInner(nullptr)
{
    // At this frame OnTimer holds still, so the pair does not advance until the frame is set
    // lower; it then plays and stops on reaching START_FRAME again.
    m_byCurFrame = START_FRAME;
}

CMagicPair::~CMagicPair()
{
    if (m_pInner)
        m_pInner->Release();
}

bool CMagicPair::OnCreateItem(const void* pData, int32_t lLen)
{
    int32_t lInnerId = 0;
    if (!ReadItemBlockId(pData, lLen, lInnerId))
        return false;
    // An id of 0 or less means no inner magic, and one already made is kept.
    if (lInnerId > 0 && !m_pInner) {
        m_pInner = NewInnerMagic(lInnerId);
        if (!m_pInner)
            return false;
    }
    // The id in the block belongs to the inner magic; the outer one is fixed.
    const int32_t lOuterId = OUTER_MAGIC;
    return CMagic::OnCreateItem(&lOuterId, sizeof(lOuterId));
}

void CMagicPair::OnTimer(int nTimerId)
{
    if (m_byCurFrame < START_FRAME)
        CMagic::OnTimer(nTimerId);
}

void CMagicPair::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    // Drawn first to lie under the outer magic, and at the pair's frame, not its own. It shows
    // even when the outer has no sprite held or is in its empty frames.
    if (pCanvas && m_pInner)
        DrawMagicFrame(pCanvas, *m_pInner, ptAnchor.x, ptAnchor.y, m_byCurFrame, lFlags);
    CMagic::Draw(pCanvas, ptAnchor, lFlags);
}

// --- CMagicLife

CMagicLife::CMagicLife()
    : m_bRepeat(false), m_bLoop(false), m_lLoopStart(-1), m_lLoopEnd(-1), m_lFrameJitter(0), m_lDrawFrame(0)
{
}

bool CMagicLife::Create(int32_t lMagicId)
{
    IResNode* pNode = g_ResLoader.GetMagicNode(lMagicId);
    if (!pNode)
        return false;
    SMagicParamsLoop rec;
    CResLoader::ReadMagicParamsLoop(pNode, &rec);
    if (rec.lId == 0)
        rec.lId = lMagicId;
    // This class takes the whole loop record as its creation block, not the bare id the base class
    // reads.
    return OnCreateItem(&rec, sizeof(rec));
}

bool CMagicLife::OnCreateItem(const void* pData, int32_t lLen)
{
    if (!pData || lLen < static_cast<int32_t>(sizeof(SMagicParamsLoop)))
        return false;
    SMagicParamsLoop rec;
    std::memcpy(static_cast<void*>(&rec), pData, sizeof(rec));
    if (!Init(rec))
        return false;
    // Indexes count from 1; any index of 0 or less means no loop (and cannot wrap).
    m_lLoopStart = std::max(rec.lLoopIndex[0], 0) - 1;
    m_lLoopEnd = std::max(rec.lLoopIndex[1], 0) - 1;
    // The loop needs a start before its end. Indexes 3 and 8 become 2 and 7, so frames 2 to 6
    // repeat; indexes 1 and 1 give no loop.
    m_bLoop = !(m_lLoopStart < 0 || m_lLoopEnd <= 0 || m_lLoopStart >= m_lLoopEnd);
    return true;
}

void CMagicLife::SetRepeat(bool bRepeat)
{
    m_bRepeat = bRepeat;
    // A repeating magic does not reach the delete in OnTimer, so it gives up the self-owned mark.
    // Switching repeat off does not restore it.
    if (bRepeat)
        SetSelfOwned(this, false);
}

void CMagicLife::OnTimer(int)
{
    if (m_lEmptyFrame > 0) {
        --m_lEmptyFrame;
        return;
    }
    // Counted in 32 bits, since 255 + 1 in the 8-bit member would wrap to 0 and miss the end.
    int32_t lFrame = m_byCurFrame + 1;
    if (!m_bRepeat) {
        if (lFrame >= m_byFrameCount) {
            TellResponse();
            // The magic must therefore come from new, and whoever holds a pointer to it must not
            // use it after its last frame.
            delete this;  // the last thing this tick does
            return;
        }
    } else if (m_bLoop) {
        // The loop end itself is never shown; a loop past the last frame turns at the end.
        if (lFrame >= m_lLoopEnd || lFrame >= m_byFrameCount)
            lFrame = m_lLoopStart;
    } else if (lFrame >= m_byFrameCount) {
        lFrame = 0;
    }
    m_byCurFrame = static_cast<uint8_t>(lFrame);
    // Jitter changes only the drawn frame, so the count itself keeps its steady order.
    m_lDrawFrame = m_byCurFrame;
    if (m_lFrameJitter > 0) {
        // Frames are 8-bit: a wider jitter means nothing more.
        const int32_t lJitter = std::min<int32_t>(m_lFrameJitter, 255);
        // A jitter of 2 asks for one of five values and takes 2 off, moving the frame by -2 to 2.
        m_lDrawFrame += Fun_Random(static_cast<uint32_t>(2 * lJitter + 1)) - lJitter;
        // The inner maximum keeps the upper bound from falling below 0 when there are no frames,
        // which clamp does not allow.
        m_lDrawFrame = std::clamp<int32_t>(m_lDrawFrame, 0, std::max<int32_t>(m_byFrameCount - 1, 0));
    }
}
