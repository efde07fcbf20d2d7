// A static picture standing on a map tile (map decoration), and the same over the window
// pictures for the factory's static bitmaps.
#pragma once
#include <cstdint>

#include "display/MapItem.h"
#include "display/ResLoader.h"

class CPic;

class CStaticObj : public CMapItem {
public:
    static constexpr int32_t CID = 1;

    CStaticObj();
    ~CStaticObj() override;

    bool OnSerialize(IDataStream* pStream) override;
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    void Release() override;
    int32_t GetCID() override { return CID; }
    void InitRes() override;
    void SetLoc(const POINT& ptTile) override;
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;
    void DrawOver(ICanvas*, const POINT&, int32_t) override {}
    IBitmap* GetBitmap() override;
    bool OnEnterViewport(bool bEnter) override;
    bool HitTest(const RECT& rcHit) override;
    RECT& GetRect(RECT& rcOut) override;

    virtual void ReleaseRes();
    virtual CPic* LoadRes();
    // The 4-byte creation block: the picture id. True also when the picture is missing.
    virtual bool Create(const int32_t* pResId);

    int32_t GetResID() const { return m_lResID; }
    const CPic* GetPic() const { return m_Pic.Get(); }

protected:
    virtual int32_t GetResKey() const;

    int32_t m_lResID;
    POINT m_ptAnchor;
    CHeldRes<CPic> m_Pic;  // taken only while in the viewport
    POINT m_ptFootOffsetA;
    POINT m_ptFootOffsetB;
};

class CStaticObjUI : public CStaticObj {
public:
    static constexpr int32_t CID = 11;

    int32_t GetCID() override { return CID; }
    CPic* LoadRes() override;

protected:
    int32_t GetResKey() const override;
};
