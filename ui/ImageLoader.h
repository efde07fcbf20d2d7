// The shared, reference-counted cache of interface pictures by file name.
#pragma once
#include <string>
#include <unordered_map>

class IBitmap;

class CImageLoader {
public:
    // The cache, made on first use.
    static CImageLoader* Get();

    // Null for a null or empty name, or a picture that cannot be loaded (nothing is kept then,
    // so a later call tries again). A name already loaded gives the same image, counted once more.
    IBitmap* Load(const char* szName);
    // One count back; the image goes at 0. An image not from this cache is ignored.
    void Release(IBitmap* pBitmap);

private:
    struct SEntry {
        IBitmap* pBitmap;
        int nRef;
    };
    std::unordered_map<std::string, SEntry> m_Images;
};

// The same cache as free functions, for the display layer's life bars, which cannot see this
// library's headers and declares them again itself.
IBitmap* Fun_LoadUIImage(const char* szName);
void Fun_ReleaseUIImage(IBitmap* pBitmap);
