// Static-object holders of magic effects: the view of a box (a pair of magics thrown up in an
// arc over a shadow) and the invisible holder of a guard cover's or trap's magics.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/StaticObj.h"
#include "engine/CallbackObj.h"

class CMagicLife;

class CStaticObjArticle : public CStaticObj, public ITimerHandler {
public:
    static constexpr int32_t BODY_MAGIC = 90014;
    static constexpr int32_t TOP_MAGIC = 90015;
    static constexpr int TIMER_THROW = 0;
    static constexpr int32_t THROW_PERIOD = 31;
    static constexpr int32_t THROW_STEPS = 20;
    // OnCommand numbers.
    static constexpr int32_t CMD_STOP_THROW = 1;
    static constexpr int32_t CMD_PLAY_BODY = 2;

    CStaticObjArticle();
    ~CStaticObjArticle() override;

    // Needs no data.
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    int32_t OnCommand(int32_t lCmd, intptr_t lParamA, intptr_t lParamB) override;
    int32_t GetCID() override { return CID_ARTICLE; }
    bool AddToMap(const POINT& ptTile) override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    bool HitTest(const RECT& rcHit) override;
    RECT& GetRect(RECT& rcOut) override;
    void ReleaseRes() override;

    void OnTimer(int nTimerId) override;

    int32_t GetThrowHeight() const { return m_lThrowHeight; }
    int32_t GetThrowStep() const { return m_lThrowStep; }
    CMagicLife* GetBodyMagic() const { return m_pBodyMagic; }
    CMagicLife* GetTopMagic() const { return m_pTopMagic; }

private:
    void StopThrow();
    void ReleaseMagics();
    POINT ThrownPoint(const POINT& ptAnchor) const;

    CMagicLife* m_pBodyMagic;
    CMagicLife* m_pTopMagic;
    int32_t m_lThrowHeight;
    int32_t m_lThrowStep;
    CTimer m_ThrowTimer{&g_pTimeAxis, this, TIMER_THROW};
};

class CStaticObjMagic : public CStaticObj {
public:
    static constexpr int32_t MAGIC_SLOTS = 3;
    static constexpr int32_t CMD_MAGIC = 3;
    // Kinds of CMD_MAGIC.
    static constexpr intptr_t MAGIC_HOLD = 0;   // repeats until the holder goes
    static constexpr intptr_t MAGIC_ONCE = 1;  // plays once on its own
    static constexpr intptr_t MAGIC_CLOSE = 2;  // played once when the holder goes

    CStaticObjMagic();
    ~CStaticObjMagic() override;

    bool OnCreateItem(const void* pData, int32_t lLen) override;
    int32_t OnCommand(int32_t lCmd, intptr_t lParamA, intptr_t lParamB) override;
    int32_t GetCID() override { return CID_STATIC_MAGIC; }
    void Draw(ICanvas*, const POINT&, int32_t) override {}
    RECT& GetRect(RECT& rcOut) override;
    void ReleaseRes() override;

    int32_t GetHeldCount() const;
    int32_t GetCloseMagic() const { return m_lCloseMagic; }

private:
    int32_t m_lCloseMagic;
    CMagicLife* m_pMagic[MAGIC_SLOTS];
};
