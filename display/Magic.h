// Magic effects: a magic sprite on a map tile playing its frames on its own timer, with the
// drawing parameters of its magic.res node. The subclasses change how the frames advance,
// how they are drawn, or which time axis drives them.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MapItem.h"
#include "display/Palette.h"
#include "display/MagicId.h"
#include "display/ResLoader.h"
#include "engine/CallbackObj.h"

class CAni;
class IMakeResponse;
class ITimeAxis;

static_assert(sizeof(SMagicParamsLoop) == 68, "the record a CMagicLife is created from");

class CMagic : public CMapItem, public ITimerHandler {
public:
    static constexpr int TIMER_FRAME = 0;

    CMagic();
    ~CMagic() override;

    // The data is the 32-bit magic id; false when magic.res has no node for it.
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    int32_t GetCID() override { return CID_MAGIC; }
    void SetLoc(const POINT& ptTile) override;
    bool AddToMap(const POINT& ptTile) override;
    bool RemoveFromMap() override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas*, const POINT&, int32_t) override {}
    bool OnEnterViewport(bool bEnter) override;
    bool HitTest(const RECT&) override { return false; }
    RECT& GetRect(RECT& rcOut) override;

    virtual void Clear();
    // False only when the timer is on already.
    virtual bool AddToTimerAxis();
    virtual bool RemoveFromTimerAxis();

    void OnTimer(int nTimerId) override;

    // True when the sprite could be had.
    bool Init(const SMagicParams& rec);
    CAni* GetSprite();
    void SetResponse(IMakeResponse* pResponse) { m_pResponse = pResponse; }
    // Ignored when the record forces its frame delay; 0 or less stops the frames.
    void ChangeDelay(int32_t lDelay);

    int32_t GetMagicID() const { return m_lMagicID; }
    int32_t GetDelay() const { return m_lDelay; }
    int32_t GetCurFrame() const { return m_byCurFrame; }
    int32_t GetFrameTotal() const { return m_byFrameCount; }
    int32_t GetEmptyFrame() const { return m_lEmptyFrame; }
    bool IsRegistered() const { return m_bRegistered; }
    const POINT& GetAnchor() const { return m_ptAnchor; }
    const CColor16* GetDrawPalette() { return m_Palette.GetPalette(PAL_CHANGE_NONE); }
    const CAni* GetHeldSprite() const { return m_Ani.Get(); }
    // The item's own tile and offset, set before it goes on the map.
    void PlaceAt(const POINT& ptTile, const POINT& ptOffset)
    {
        m_ptTile = ptTile;
        m_ptTileOffset = ptOffset;
    }

protected:
    // The axis the frame timer runs on.
    virtual ITimeAxis* GetTimerAxis() const;
    // The frame that Draw shows.
    virtual int32_t GetDrawFrame() const { return m_byCurFrame; }
    void DrawFrame(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFrame, int32_t lFlags);
    // Tells the response once, then forgets it.
    void TellResponse();
    // A plain magic of that id with its sprite, for the subclasses that draw one underneath;
    // null when magic.res has no node for it.
    static CMagic* NewInnerMagic(int32_t lMagicId);
    // Draws a frame of another magic's sprite with that magic's palette at a canvas point,
    // the frame offset added and the magic's anchor taken off.
    static void DrawMagicFrame(ICanvas* pCanvas, CMagic& magic, int32_t x, int32_t y, int32_t lFrame, int32_t lFlags);
    bool DropSprite();

    int32_t m_lMagicID;
    CHeldRes<CAni> m_Ani;  // taken only while in the viewport
    CPalette m_Palette;
    int32_t m_lPalValue[3];
    int32_t m_lDelay;
    uint8_t m_byFrameCount;
    uint8_t m_byCurFrame;
    int32_t m_lForceFrame;
    int32_t m_lEmptyFrame;  // ticks to stay hidden
    POINT m_ptAnchor;
    IMakeResponse* m_pResponse;
    int32_t m_lShakeID;
    int32_t m_lSoundID;
    int32_t m_bSoundLoop;
    int32_t m_lSoundHandle;
    bool m_bRegistered;
    // On the axis it went on: the destructor cannot ask the subclass any more.
    CTimer m_FrameTimer{this, TIMER_FRAME};
};

// A magic element's view: rises from 40 to 80 pixels above its anchor as it appears.
class CMagicRain : public CMagic {
public:
    static constexpr int TIMER_RISE = 1;

    CMagicRain();
    ~CMagicRain() override = default;

    bool OnCreateItem(const void* pData, int32_t lLen) override;
    bool HitTest(const RECT& rcHit) override;
    bool AddToTimerAxis() override;
    void OnTimer(int nTimerId) override;

private:
    CTimer m_RiseTimer{&g_pTimeAxis, this, TIMER_RISE};
};

// A magic drawn over an inner magic given by id.
class CMagicPair : public CMagic {
public:
    static constexpr int32_t OUTER_MAGIC = ToInt(MagicId::SoulHalo);
    static constexpr int32_t START_FRAME = 23;

    CMagicPair();
    ~CMagicPair() override;

    bool OnCreateItem(const void* pData, int32_t lLen) override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void OnTimer(int nTimerId) override;

private:
    CMagic* m_pInner;
};

// A magic in a window: it plays on while the world is paused.
class CMagicUI : public CMagic {
protected:
    ITimeAxis* GetTimerAxis() const override;
};

// A magic with a life: it plays once and deletes itself, or repeats, over its loop when it
// has one.
class CMagicLife : public CMagic {
public:
    CMagicLife();

    // Reads the node with its loop indexes; false without a node or a sprite.
    bool Create(int32_t lMagicId);
    // The data is an SMagicParamsLoop.
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    void OnTimer(int nTimerId) override;

    // A repeating magic is its holder's to release; a one-shot one on the timer owns itself.
    void SetRepeat(bool bRepeat);
    bool IsRepeat() const { return m_bRepeat; }
    void SetFrameJitter(int32_t lJitter) { m_lFrameJitter = lJitter; }
    bool HasLoop() const { return m_bLoop; }

protected:
    int32_t GetDrawFrame() const override { return m_lDrawFrame; }

private:
    bool m_bRepeat;
    bool m_bLoop;
    int32_t m_lLoopStart;
    int32_t m_lLoopEnd;
    int32_t m_lFrameJitter;
    int32_t m_lDrawFrame;
};
