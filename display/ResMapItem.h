// What the static and the animated map objects share: one picture or sprite of the resource
// loader, named by the id of the item's creation block and held only while the item is in the
// viewport, with the anchor and footprint the id's record gives. Each class says which getter
// and key base it takes its resource with, so a UI variant differs only in where it comes from.
#pragma once
#include <cstdint>

#include "display/MapItem.h"
#include "display/ResLoader.h"

template <class T>
class CResMapItem : public CMapItem {
public:
    using Getter = typename CHeldRes<T>::Getter;

    bool OnSerialize(IDataStream* pStream) override;
    bool OnCreateItem(const void* pData, int32_t lLen) override;
    void Release() override;
    void SetLoc(const POINT& ptTile) override;

    // Gives the resource back and leaves the map; the id is forgotten.
    virtual void ReleaseRes() = 0;
    virtual T* LoadRes() { return TakeRes(); }
    // The 4-byte creation block: the resource id. True also when the resource is missing.
    virtual bool Create(const int32_t* pResId);

    int32_t GetResID() const { return m_lResID; }

protected:
    CResMapItem(Getter pfnGet, int32_t lKeyBase);

    // The cache key the resource is taken under.
    int32_t GetResKey() const { return m_lResID + m_lKeyBase; }
    T* TakeRes() { return m_Res.Take(m_pfnGet, m_lResID, GetResKey()); }

    int32_t m_lResID;
    POINT m_ptAnchor;
    CHeldRes<T> m_Res;  // taken only while in the viewport
    POINT m_ptFootOffsetA;
    POINT m_ptFootOffsetB;

private:
    Getter m_pfnGet;
    int32_t m_lKeyBase;
};

class CAni;
class CPic;
extern template class CResMapItem<CPic>;
extern template class CResMapItem<CAni>;
