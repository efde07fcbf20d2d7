/*
 * Holds the creation steps that the picture and animation items share. Both creation paths give
 * the old resource back, read an id from the block and pass it to Create, which runs InitRes and
 * then LoadRes.
 */
#include "display/ResMapItem.h"

#include "display/Ani.h"
#include "display/ItemBlock.h"
#include "display/Pic.h"

template <class T>
CResMapItem<T>::CResMapItem(Getter pfnGet, int32_t lKeyBase)
    : m_lResID(0),
      m_ptAnchor{0, 0},
      m_ptFootOffsetA{0, 0},
      m_ptFootOffsetB{0, 0},
      m_pfnGet(pfnGet),
      m_lKeyBase(lKeyBase)
{
}

template <class T>
bool CResMapItem<T>::Create(const int32_t* pResId)
{
    if (!pResId)
        return false;
    // Stored first, because TakeRes builds both the id and the cache key from this field.
    m_lResID = *pResId;
    InitRes();
    LoadRes();
    return true;
}

template <class T>
bool CResMapItem<T>::OnCreateItem(const void* pData, int32_t lLen)
{
    ReleaseRes();
    int32_t lId = 0;
    return ReadItemBlockId(pData, lLen, lId) && Create(&lId);
}

template <class T>
bool CResMapItem<T>::OnSerialize(IDataStream* pStream)
{
    ReleaseRes();
    int32_t lId = 0;
    if (!ReadItemBlockId(pStream, lId))
        return false;
    // The result can be dropped: Create fails only on a null pointer.
    Create(&lId);
    return true;
}

template <class T>
void CResMapItem<T>::Release()
{
    ReleaseRes();
    delete this;
}

template <class T>
void CResMapItem<T>::SetLoc(const POINT& ptTile)
{
    SetLocWithFootprint(ptTile, m_ptFootOffsetA, m_ptFootOffsetB);
}

template class CResMapItem<CPic>;
template class CResMapItem<CAni>;
