// A fading after-image of a creature view: the view's frame at the moment it was made, drawn
// by the view at the tile it stood on, fading out on its own timer and deleting itself.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/StaticObj.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"

class CCreatureView;

class CStaticObjEx : public CStaticObj, public ITimerHandler {
public:
    static constexpr int TIMER_FADE = 0;
    static constexpr int32_t FADE_PERIOD = 20;
    static constexpr int32_t DEFAULT_FADE_STEP = 10;
    // The view draws the copy with its alpha.
    static constexpr int32_t DRAW_FLAGS = 7;

    CStaticObjEx();
    ~CStaticObjEx() override;

    using CStaticObj::Create;
    // Copies the view's tile, tile offset and frame record; false without a view.
    bool Create(CCreatureView* pView, uint8_t byAlpha, int32_t lFadeStep);
    virtual void AddToTimerAxis();
    virtual void RemoveFromTimerAxis();

    // Drawn as a magic is, in the magics' pass.
    int32_t GetCID() override { return CID_MAGIC; }
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    IBitmap* GetBitmap() override { return nullptr; }
    bool OnEnterViewport(bool) override { return true; }
    RECT& GetRect(RECT& rcOut) override;

    // Fades by the step; deletes itself once the alpha would reach 0.
    void OnTimer(int nTimerId) override;

    uint8_t GetAlpha() const { return m_byAlpha; }
    const CCreatureView* GetView() const { return m_pView; }

protected:
    uint8_t m_byAlpha;
    int32_t m_lFadeStep;
    CTimer m_FadeTimer{&g_pTimeAxis, this, TIMER_FADE};

private:
    CCreatureView* m_pView;  // watched: the view clears it if it goes first
    SViewFrame m_Frame;
    POINT m_ptViewOffset;
};
