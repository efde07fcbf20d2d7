// The interface pictures one control or window took from the main cache, one count each, given
// back when it goes: a picture loaded again on every show is still held once.
#pragma once
#include <cstddef>
#include <vector>

class IBitmap;

class CImageHold {
public:
    CImageHold() = default;
    ~CImageHold() { ReleaseAll(); }
    CImageHold(const CImageHold&) = delete;
    CImageHold& operator=(const CImageHold&) = delete;

    // Takes over the count a Load or AddRef of the main cache gave; a picture already held gives
    // that count back at once. Null passes through.
    IBitmap* Hold(IBitmap* pImage);
    // One held picture back now (a picture replaced by another); one not held is ignored.
    void Drop(IBitmap* pImage);
    // Every picture back to the cache (none once the cache is gone: the engine frees them then).
    void ReleaseAll();
    size_t GetCount() const { return m_vImages.size(); }

private:
    std::vector<IBitmap*> m_vImages;
};
