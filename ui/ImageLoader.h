// The shared, reference-counted caches of interface pictures by file name. The main cache takes
// BMP, TGA and JPEG; the second one (the rich-text pictures) only BMP and TGA. Both read the UI
// pack and make their bitmaps through the canvas manager.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class IBitmap;

// The design both caches share; each keeps its own table.
class CImageCache {
public:
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Null for a null or empty name, or a picture that cannot be loaded (nothing is kept then,
    // so a later call tries again). A name already loaded gives the same image, counted once more.
    // Names are kept as spelt: the same file in another case is a second entry.
    IBitmap* Load(const char* szName);
    // One count more on an image of this cache; null for an image it does not hold.
    IBitmap* AddRef(IBitmap* pBitmap);
    // One count back; the image goes at 0. An image not from this cache is ignored.
    void Release(IBitmap* pBitmap);
    // Forgets every entry without releasing it (the engine frees its bitmaps when it goes) and
    // says how many were still held.
    void Clear();

    // 0 for a name not held.
    int GetRefCount(const char* szName) const;
    size_t GetEntryCount() const { return m_Images.size(); }

protected:
    // The class name goes into the clear line.
    CImageCache(bool bJpeg, const char* szClass) : m_bJpeg(bJpeg), m_szClass(szClass) {}
    ~CImageCache() = default;

private:
    struct SEntry {
        IBitmap* pBitmap;
        int nRef;
    };
    IBitmap* LoadFile(const char* szName) const;

    const bool m_bJpeg;
    const char* const m_szClass;
    std::unordered_map<std::string, SEntry> m_Images{100};
};

class CImageLoader : public CImageCache {
public:
    // The cache, made on first use.
    static CImageLoader* Get();
    // The cache if it is made, without making one (for what is given back after it went).
    static CImageLoader* GetIfMade();
    // Clears and deletes the cache; the next Get makes a new one.
    static void Destroy();

private:
    CImageLoader();
};

class CImageLoaderEx : public CImageCache {
public:
    static CImageLoaderEx* Get();
    static CImageLoaderEx* GetIfMade();
    static void Destroy();

private:
    CImageLoaderEx();
};

// A JPEG file image into a complete uncompressed 24-bit BMP file image: rows bottom-up, each
// padded to four bytes. False (and bmp empty) when the bytes do not decode.
bool Fun_JpegToBmpImage(const uint8_t* pJpeg, size_t nLength, std::vector<uint8_t>& bmp);

// The main cache as free functions, for the display layer's life bars and the scene's tile marks.
IBitmap* Fun_LoadUIImage(const char* szName);
void Fun_ReleaseUIImage(IBitmap* pBitmap);
