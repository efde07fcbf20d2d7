// A soul in flight: a magic that leaves a trail of its own frames, drawn over the trail of an
// inner magic, along the world points it has passed. Its maker moves it and grows the trail.
#pragma once
#include <cstdint>
#include <vector>

#include "common/FreeList.h"
#include "display/Magic.h"
#include "display/MagicId.h"

class CMagicSoul : public CMagic {
public:
    static constexpr int32_t OUTER_MAGIC = ToInt(MagicId::SoulHalo);

    CMagicSoul();
    ~CMagicSoul() override;

    // The inner magic when the id is above 0, then the soul's own; false when either fails.
    bool SetInner(int32_t lInnerId);
    // The soul's place now, shaken by a pixel either way on each axis; points too old to be
    // drawn are let go.
    void AddTrailPoint();
    // The frame the newest trail point shows; each older point shows the next one.
    void SetTrailStart(int32_t lFrame) { m_lTrailStart = lFrame; }
    // Moves the trail one frame on; false once it has run past the soul's frames.
    bool AdvanceTrail();

    // The trail is in world points: the anchor point is not used.
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    // The maker moves the trail; the soul's frames never step by themselves.
    void OnTimer(int) override {}

    const TFreeListVector<POINT>& GetTrail() const { return m_Trail; }
    int32_t GetTrailStart() const { return m_lTrailStart; }
    const CMagic* GetInner() const { return m_pInner; }

private:
    // The larger frame count of the soul's two sprites: how many points a trail can show.
    int32_t TrailFrames() const;
    void DrawInnerTrail(ICanvas* pCanvas, int32_t lFlags);
    void DrawOwnTrail(ICanvas* pCanvas, int32_t lFlags);
    void PaintPicked(ICanvas* pCanvas, CMagic& magic, int32_t lFlags);
    POINT ToScreen(const POINT& ptWorld) const;

    CMagic* m_pInner;
    TFreeListVector<POINT> m_Trail;
    int32_t m_lTrailStart;
    // The points a draw picked, head first; kept so drawing allocates nothing.
    struct Picked {
        POINT pt;
        int32_t lFrame;
    };
    TFreeListVector<Picked> m_Picked;
};
