// Animated map decoration: one sprite on a tile stepping through its frames on a world-axis
// timer, optionally vanishing for a pause after each cycle (flickering fires, sparkles). The
// sprite is held only while the item is in the viewport.
#pragma once
#include <cstdint>

#include "display/MapItem.h"
#include "display/ResLoader.h"
#include "engine/CallbackObj.h"

class CAni;

class CAniObjDiscrete : public CMapItem, public ITimerHandler {
public:
    static constexpr int32_t CID = 2;
    // Timer 0 steps the frames, timer 1 ends the pause; never both at once.
    static constexpr int TIMER_FRAME = 0;
    static constexpr int TIMER_PAUSE = 1;

    CAniObjDiscrete();
    ~CAniObjDiscrete() override;

    // The 4-byte creation block: the animation id.
    bool Create(const int32_t* pResId);

    bool OnSerialize(IDataStream* pStream) override;
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    void Release() override;
    int32_t GetCID() override { return CID; }
    void InitRes() override;
    void SetLoc(const POINT& ptTile) override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    int32_t GetFrameCount() override;
    IBitmap* GetFrame(int32_t lIndex) override;
    void GetFrameOffset(int32_t lIndex, int32_t& lX, int32_t& lY) override;
    bool OnEnterViewport(bool bEnter) override;
    RECT& GetRect(RECT& rcOut) override;

    // Drops the sprite and leaves the map and the time axis.
    virtual void ReleaseRes();
    virtual CAni* LoadRes();
    virtual void AddToTimeAxis();
    virtual void RemoveFromTimeAxis();

    void OnTimer(int nTimerId) override;

    int32_t GetCurFrame() const { return m_byCurFrame; }
    bool IsPausing() const { return m_bPausing != FALSE; }
    int32_t GetResID() const { return m_lResID; }
    const CAni* GetAni() const { return m_Ani.Get(); }

protected:
    // The cache key the sprite was taken under.
    virtual int32_t GetResKey() const;
    // Takes the sprite with the getter of the variant and its frame count with it.
    CAni* TakeAni(CHeldRes<CAni>::Getter pfnGet);

    int32_t m_lDelay;
    int32_t m_lLoopTime;  // pause after each cycle; 0 or less: none
    uint8_t m_byFrameCount;
    uint8_t m_byCurFrame;
    int32_t m_lResID;
    POINT m_ptAnchor;
    CHeldRes<CAni> m_Ani;  // taken only while in the viewport
    POINT m_ptFootOffsetA;
    POINT m_ptFootOffsetB;
    BOOL m_bPausing;
};

// The same object over the UI animation files.
class CAniObjDiscreteUI : public CAniObjDiscrete {
public:
    static constexpr int32_t CID = 12;

    int32_t GetCID() override { return CID; }
    CAni* LoadRes() override;

protected:
    int32_t GetResKey() const override;
};
