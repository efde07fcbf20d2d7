// A static picture standing on a map tile (map decoration), and the same over the window
// pictures for the factory's static bitmaps.
#pragma once
#include <cstdint>

#include "display/ResMapItem.h"

class CPic;

class CStaticObj : public CResMapItem<CPic> {
public:
    CStaticObj();
    ~CStaticObj() override;

    int32_t GetCID() override { return CID_STATIC_OBJ; }
    void InitRes() override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas*, const POINT&, int32_t) override {}
    IBitmap* GetBitmap() override;
    bool OnEnterViewport(bool bEnter) override;
    bool HitTest(const RECT& rcHit) override;
    RECT& GetRect(RECT& rcOut) override;

    void ReleaseRes() override;

    const CPic* GetPic() const { return m_Res.Get(); }

protected:
    CStaticObj(Getter pfnGet, int32_t lKeyBase);
};

class CStaticObjUI : public CStaticObj {
public:
    // The window picture, given back under its own key.
    CStaticObjUI();

    int32_t GetCID() override { return CID_STATIC_UI; }
};
