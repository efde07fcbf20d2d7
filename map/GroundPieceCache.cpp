/*
 * Holds number and bitmap pairs in a deque with the oldest at the front, and searches it from end
 * to end, which the small cap keeps cheap.
 */
#include "map/GroundPieceCache.h"

#include "engine/Canvas.h"

CGroundPieceCache::~CGroundPieceCache()
{
    Clear();
}

IBitmap* CGroundPieceCache::Find(int16_t nNumber) const
{
    for (const auto& piece : m_lstPieces)
        if (piece.first == nNumber)
            return piece.second;
    return nullptr;
}

IBitmap* CGroundPieceCache::Add(int16_t nNumber, IBitmap* pBitmap)
{
    // Taking out the same number first keeps numbers unique and frees a slot, so adding 7 to a
    // full cache that holds 7 pushes out just the old 7.
    IBitmap* pOut = FindAndRemove(nNumber);
    if (!pOut && IsFull())
        pOut = PopFront();
    m_lstPieces.emplace_back(nNumber, pBitmap);
    return pOut;
}

IBitmap* CGroundPieceCache::PopFront()
{
    if (m_lstPieces.empty())
        return nullptr;
    IBitmap* pBitmap = m_lstPieces.front().second;
    m_lstPieces.pop_front();
    return pBitmap;
}

IBitmap* CGroundPieceCache::FindAndRemove(int16_t nNumber)
{
    for (auto it = m_lstPieces.begin(); it != m_lstPieces.end(); ++it) {
        if (it->first == nNumber) {
            IBitmap* pBitmap = it->second;
            m_lstPieces.erase(it);
            return pBitmap;
        }
    }
    return nullptr;
}

void CGroundPieceCache::Clear()
{
    // Add stores a null bitmap as readily as a real one, hence the check.
    for (auto& piece : m_lstPieces)
        if (piece.second)
            piece.second->Release();
    m_lstPieces.clear();
}
