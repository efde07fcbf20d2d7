// The decoded ground pieces, oldest first. Eviction is first-in, first-out: lookups never
// reorder. The cache owns its bitmaps; whatever leaves it other than through Clear is handed
// back to the caller, which must drop every reference before releasing it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

class IBitmap;

class CGroundPieceCache {
public:
    static constexpr size_t MAX_PIECES = 60;

    CGroundPieceCache() = default;
    CGroundPieceCache(const CGroundPieceCache&) = delete;
    CGroundPieceCache& operator=(const CGroundPieceCache&) = delete;
    ~CGroundPieceCache();

    IBitmap* Find(int16_t nNumber) const;
    // Adds the pair last. Gives back the bitmap it pushed out (a pair of the same number, or the
    // oldest when the cache was full), or null.
    IBitmap* Add(int16_t nNumber, IBitmap* pBitmap);
    // The oldest bitmap, taken out; null when empty.
    IBitmap* PopFront();
    // Takes the pair of that number out and gives its bitmap; null when absent.
    IBitmap* FindAndRemove(int16_t nNumber);
    bool IsFull() const { return m_lstPieces.size() >= MAX_PIECES; }
    size_t GetCount() const { return m_lstPieces.size(); }
    // Releases every bitmap.
    void Clear();

private:
    std::deque<std::pair<int16_t, IBitmap*>> m_lstPieces;
};
