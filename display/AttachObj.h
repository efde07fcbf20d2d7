// A magic animation that belongs to a creature view rather than to a tile: status looks, hit
// sparks, the glow of a flight. The view keeps its attached objects, asks their draw orders
// and draws them in its own passes.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "display/MagicId.h"
#include "display/Palette.h"
#include "display/ResLoader.h"
#include "engine/CallbackObj.h"
#include "platform/win/WinTypes.h"

class CAni;
class CCreatureView;
class ICanvas;

// Owner ids of attached objects not started by a status.
constexpr int32_t ATTACH_OWNER_NONE = -1;
constexpr int32_t ATTACH_OWNER_FLIGHT = ToInt(MagicId::Flight);

// States of an attached object.
constexpr int32_t ATTACH_STATE_INTRO = 0;
constexpr int32_t ATTACH_STATE_LOOP = 1;
constexpr int32_t ATTACH_STATE_ENDING = 2;

// A magic.res node as a creature view reads it, with the status display that attaches it.
struct SViewMagicRecord {
    int32_t lMagicId = 0;
    int32_t lOwnerId = ATTACH_OWNER_NONE;
    SViewMagicParams Params;
};

class IAttachObj : public CFreeListNew {
public:
    virtual int32_t GetDrawOrder(int32_t lCopy) = 0;
    virtual void SetState(int32_t lState) = 0;
    virtual int32_t GetMagicId() = 0;
    virtual int32_t GetFrame() = 0;
    virtual void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags, int32_t lCopy) = 0;
    // Deletes the object.
    virtual void Release() = 0;
    virtual int32_t GetOwnerId() = 0;
    virtual int32_t GetState() = 0;
    virtual int32_t GetCopyCount() = 0;

protected:
    ~IAttachObj() = default;
};

// A magic sprite on a creature: offset from the creature's anchor (and its attack points when
// the record names some), its palette shifted by the record, played by a frame timer on the
// world axis. How the frames advance is the subclass's.
class CAttachObj : public IAttachObj, public ITimerHandler {
public:
    static constexpr int TIMER_FRAME = 0;
    static constexpr int32_t MAX_COPIES = 5;
    static constexpr int32_t MAX_ATT_PTS = 8;

    explicit CAttachObj(CCreatureView* pOwner);
    ~CAttachObj() override;
    CAttachObj(const CAttachObj&) = delete;
    CAttachObj& operator=(const CAttachObj&) = delete;

    // False for a delay of 0 or less or a magic without a sprite.
    virtual bool Create(const SViewMagicRecord& rec);
    // Loads the sprite and prepares the palette on first use.
    CAni* GetSprite();

    int32_t GetDrawOrder(int32_t lCopy) override;
    void SetState(int32_t lState) override { m_lState = lState; }
    int32_t GetMagicId() override { return m_lMagicId; }
    int32_t GetFrame() override { return m_lFrame; }
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags, int32_t lCopy) override;
    void Release() override { delete this; }
    int32_t GetOwnerId() override { return m_lOwnerId; }
    int32_t GetState() override { return m_lState; }
    int32_t GetCopyCount() override { return 1; }

    const POINT& GetOffset() const { return m_ptOffset; }
    CCreatureView* GetOwner() const { return m_pOwner; }

protected:
    // The frame a copy shows; -1 for a copy that does not exist.
    virtual int32_t GetCopyFrame(int32_t lCopy) const { return lCopy == 0 ? m_lFrame : -1; }

    int32_t m_lMagicId;
    CPalette m_Palette;
    int32_t m_lPalValue[3];
    int32_t m_lOwnerId;
    int32_t m_lState;
    int32_t m_lFrame;
    int32_t m_lFrameCount;
    POINT m_ptOffset;
    int32_t m_lCopyOrder[MAX_COPIES];
    int32_t m_lDrawOrder;
    POINT m_ptAnchor;
    CHeldRes<CAni> m_Ani;
    CCreatureView* m_pOwner;  // cleared by the view when it goes first
    int32_t m_lShakeID;
    int32_t m_lSoundID;
    int32_t m_bSoundLoop;
    int32_t m_lSoundHandle;
    int32_t m_lAttPtCount;
    int32_t m_lAttPt[MAX_ATT_PTS];

private:
    CTimer m_FrameTimer{&g_pTimeAxis, this, TIMER_FRAME};
};

// The attached object creature views make: an intro, a loop between two frames passed a given
// number of times (or until told to end), then the rest once through, after which it asks
// its view to detach it. Up to five copies play the same frames phase-shifted by equal parts
// of the sprite's length.
class CAttachObjEx : public CAttachObj {
public:
    explicit CAttachObjEx(CCreatureView* pOwner);

    bool Create(const SViewMagicRecord& rec) override;
    int32_t GetCopyCount() override { return m_lCopyCount; }
    void OnTimer(int nTimerId) override;

    int32_t GetLoopStart() const { return m_lLoopStart; }
    int32_t GetLoopEnd() const { return m_lLoopEnd; }

protected:
    int32_t GetCopyFrame(int32_t lCopy) const override;

private:
    int32_t m_lLoopTime;  // passes through the loop start left; 0 or less loops until told
    int32_t m_lLoopStart;
    int32_t m_lLoopEnd;
    int32_t m_lCopyCount;
    int32_t m_lNoShowFrame[2];  // copies showing a frame in [from, to) draw behind the body
    int32_t m_lCopyFrame[MAX_COPIES];
    int32_t m_lLastFrame;  // the frame the copies were computed for
};
