/*
 * Loads interface pictures from the UI file system into bitmaps and shares them by name, with a
 * count for each entry. Load looks in the table first; a miss goes through LoadFile, which picks
 * the decoder by the name's ending, reads the whole file and fills a bitmap from the canvas
 * manager. JPEG bytes go through the ijl calls, row by row into a bitmap or whole into a BMP image
 * in memory. The two caches sit behind file-level pointers: Get makes one on first use, and
 * Destroy clears and deletes it.
 */
#include "ui/ImageLoader.h"

#include <new>

#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "platform/jpeg/Jpeg.h"
#include "ui/UIHelpers.h"

namespace {

// Null until the first Get and again after Destroy; GetIfMade hands the pointer out as it is, null
// included.
CImageLoader* s_pLoader = nullptr;
CImageLoaderEx* s_pLoaderEx = nullptr;

enum class EImageKind { None, Bmp, Tga, Jpg };

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// By the last three letters, in any case: "x.BMP" is a bitmap as "x.bmp" is.
EImageKind KindOf(const std::string& strName)
{
    // Keeps the subtraction below from wrapping round on a shorter name. No dot is asked for, so
    // the bare name "bmp" counts as a bitmap too.
    if (strName.size() < 3)
        return EImageKind::None;
    std::string strEnd = strName.substr(strName.size() - 3);
    for (char& c : strEnd)
        c = Lower(c);
    if (strEnd == "bmp")
        return EImageKind::Bmp;
    if (strEnd == "tga")
        return EImageKind::Tga;
    if (strEnd == "jpg")
        return EImageKind::Jpg;
    return EImageKind::None;
}

// The whole file, or false after its error line.
bool ReadWhole(IFileSystem* pFileSystem, const char* szName, std::vector<uint8_t>& bytes)
{
    IFileObject* pFile = pFileSystem->GetFile(szName);
    if (!pFile) {
        UI_ERROR("Error: GetFile() : can not get file[%s]", szName);
        return false;
    }
    if (!pFile->Open("rb")) {
        // The file object is owed a Release on this path as well; after the read, a single Release
        // serves both success and failure.
        pFile->Release();
        UI_ERROR("Error: Open() : can not open file[%s]", szName);
        return false;
    }
    const int nLength = pFile->GetLength();
    bool bOk = nLength >= 0;
    if (bOk) {
        bytes.resize(static_cast<size_t>(nLength));
        // A short read counts as a failure, so the caller never decodes a file that was cut off.
        bOk = pFile->Read(bytes.data(), nLength) == nLength;
    }
    pFile->Release();
    if (!bOk) {
        bytes.clear();
        UI_ERROR("Error: Read() : read file error[%s]", szName);
    }
    return bOk;
}

void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    // The low half goes first, so the bytes come out little-endian on any machine: 54 is written
    // as 36 00 00 00 in hex.
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

constexpr size_t kBmpHeadBytes = 54;

// The record set up for a JPEG file image, its parameters read; false (record freed) when the
// bytes are none we can read.
bool OpenJpeg(const uint8_t* pJpeg, size_t nLength, JPEG_CORE_PROPERTIES& props)
{
    // The upper limit is the largest int, so the cast to JPGSizeBytes below cannot overflow.
    if (!pJpeg || nLength == 0 || nLength > 0x7FFFFFFF)
        return false;
    if (ijlInit(&props) != IJL_OK)
        return false;
    props.JPGBytes = pJpeg;
    props.JPGSizeBytes = static_cast<int>(nLength);
    if (ijlRead(&props, IJL_JBUFF_READPARAMS) != IJL_OK) {
        ijlFree(&props);
        return false;
    }
    // From here the caller owns the open record and must call ijlFree on it; the failure paths
    // above leave nothing to free.
    return true;
}

// BGR rows of the picture's width, grey pictures too; a layout without a conversion is left for
// the read to refuse.
void SetBgrOutput(JPEG_CORE_PROPERTIES& props, int nPad)
{
    props.DIBWidth = props.JPGWidth;
    props.DIBChannels = 3;
    props.DIBColor = IJL_BGR;
    props.DIBPadBytes = nPad;
    switch (props.JPGChannels) {
    case 1: props.JPGColor = IJL_G; break;
    case 3: props.JPGColor = IJL_YCBCR; break;
    default:
        props.JPGColor = IJL_OTHER;
        props.DIBColor = IJL_OTHER;
        break;
    }
}

// A JPEG's rows handed to a bitmap as they are decoded, through a one-row buffer.
class CJpegRows final : public IBitmapRowSource {
public:
    // The buffer holds one unpadded BGR row, 3 bytes a pixel: 300 bytes for a width of 100. The
    // record is kept by reference and is pointed at this buffer, so the two must be used and
    // dropped together.
    explicit CJpegRows(JPEG_CORE_PROPERTIES& props) : m_props(props), m_row(static_cast<size_t>(props.JPGWidth) * 3)
    {
        SetBgrOutput(m_props, 0);
        m_props.DIBHeight = m_props.JPGHeight;
        m_props.DIBBytes = m_row.data();
    }
    bool WriteRows(IBitmapRowSink* pSink) override
    {
        // The lambda captures nothing, so that it can serve as a plain function pointer; the sink
        // reaches it through RowContext instead. A row the sink refuses is reported as 0.
        m_props.RowFunc = [](void* pContext, int, const unsigned char* pRow) {
            return static_cast<IBitmapRowSink*>(pContext)->PutRow(pRow) ? 1 : 0;
        };
        m_props.RowContext = pSink;
        return ijlRead(&m_props, IJL_JBUFF_READROWS) == IJL_OK;
    }

private:
    JPEG_CORE_PROPERTIES& m_props;
    std::vector<uint8_t> m_row;
};

// The picture straight into the bitmap's pixels, with no whole-picture buffer between.
bool LoadJpeg(const std::vector<uint8_t>& bytes, IBitmap* pBitmap)
{
    JPEG_CORE_PROPERTIES props;
    if (!OpenJpeg(bytes.data(), bytes.size(), props))
        return false;
    CJpegRows rows(props);
    const bool bOk = pBitmap->LoadFromRows(props.JPGWidth, props.JPGHeight, &rows);
    // Freed only after LoadFromRows has returned, since rows reads through this same record.
    ijlFree(&props);
    return bOk;
}

}  // namespace

bool Fun_JpegToBmpImage(const uint8_t* pJpeg, size_t nLength, std::vector<uint8_t>& bmp)
{
    bmp.clear();
    JPEG_CORE_PROPERTIES props;
    if (!OpenJpeg(pJpeg, nLength, props))
        return false;
    // The layer caps both sides, so these sizes fit an int file size.
    const int nWidth = props.JPGWidth;
    const int nHeight = props.JPGHeight;
    const size_t nRowBytes = static_cast<size_t>(nWidth) * 3;
    // Bytes needed to bring a row up to a multiple of four: a width of 5 gives 15 bytes, rounded
    // to 16, so 1 of padding; a width of 4 gives 12 and needs none.
    const size_t nPad = ((nRowBytes + 3) & ~static_cast<size_t>(3)) - nRowBytes;
    const size_t nImageBytes = (nRowBytes + nPad) * static_cast<size_t>(nHeight);
    try {
        bmp.assign(kBmpHeadBytes + nImageBytes, 0);
    } catch (const std::bad_alloc&) {
        bmp.clear();
        ijlFree(&props);
        return false;
    }
    uint8_t* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, static_cast<uint32_t>(bmp.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header, 54 bytes in all.
    // Fields not written here keep the 0 from the assign, among them the compression field, where
    // 0 means uncompressed.
    PutU32(p + 10, kBmpHeadBytes);
    PutU32(p + 14, 40);
    PutU32(p + 18, static_cast<uint32_t>(nWidth));
    PutU32(p + 22, static_cast<uint32_t>(nHeight));
    PutU16(p + 26, 1);
    PutU16(p + 28, 24);

    SetBgrOutput(props, static_cast<int>(nPad));
    // A negative height has the layer write the rows bottom-up, as a BMP with a positive
    // height stores them, so no rows need swapping afterwards.
    props.DIBHeight = -nHeight;
    props.DIBBytes = p + kBmpHeadBytes;
    const bool bOk = ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE) == IJL_OK;
    ijlFree(&props);
    if (!bOk)
        bmp.clear();
    return bOk;
}

IBitmap* CImageCache::LoadFile(const char* szName) const
{
    IFileSystem* pFileSystem = UIFileSystem();
    if (!pFileSystem || !UICanvasMgr())
        return nullptr;
    const EImageKind eKind = KindOf(szName);
    // Tested before the file is touched, so a name this cache does not take costs no read and
    // writes no error line.
    if (eKind == EImageKind::None || (eKind == EImageKind::Jpg && !m_bJpeg))
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(pFileSystem, szName, bytes))
        return nullptr;
    IBitmap* pBitmap = eKind == EImageKind::Tga ? UICanvasMgr()->CreateAlphaBitmap() : UICanvasMgr()->CreateIBitmap();
    if (!pBitmap)
        return nullptr;
    // OpenJpeg makes its own checks for empty and oversized data; for the other kinds they are
    // made here, before the size is cast to int.
    const bool bOk = eKind == EImageKind::Jpg
                         ? LoadJpeg(bytes, pBitmap)
                         : !bytes.empty() && bytes.size() <= 0x7FFFFFFF &&
                               pBitmap->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    if (!bOk) {
        // The bitmap is not in the table yet, so no cache Release could find it; it has to be let
        // go here.
        pBitmap->Release();
        return nullptr;
    }
    return pBitmap;
}

IBitmap* CImageCache::Load(const char* szName)
{
    if (!szName || !*szName)
        return nullptr;
    auto it = m_Images.find(szName);
    if (it != m_Images.end()) {
        ++it->second.nRef;
        return it->second.pBitmap;
    }
    IBitmap* pBitmap = LoadFile(szName);
    // The count starts at 1 for this caller, so two Loads of one name need two Releases before the
    // bitmap goes.
    if (pBitmap)
        m_Images.emplace(szName, SEntry{pBitmap, 1});
    return pBitmap;
}

IBitmap* CImageCache::AddRef(IBitmap* pBitmap)
{
    if (!pBitmap)
        return nullptr;
    // The table is keyed by name, so finding an entry by its bitmap means walking through it.
    for (auto& [strName, entry] : m_Images) {
        if (entry.pBitmap == pBitmap) {
            ++entry.nRef;
            return pBitmap;
        }
    }
    return nullptr;
}

void CImageCache::Release(IBitmap* pBitmap)
{
    if (!pBitmap)
        return;
    for (auto it = m_Images.begin(); it != m_Images.end(); ++it) {
        if (it->second.pBitmap != pBitmap)
            continue;
        if (--it->second.nRef <= 0) {
            pBitmap->Release();
            // Erasing makes the iterator invalid; the return below leaves the loop before it would
            // be advanced.
            m_Images.erase(it);
        }
        return;
    }
}

void CImageCache::Clear()
{
    // Written on each Clear, before the table is emptied, and with 0 when everything was given
    // back. It counts entries, not references: one image held three times is 1.
    UI_ERROR("%s::Clear, %d images is not release", m_szClass, static_cast<int>(m_Images.size()));
    m_Images.clear();
}

int CImageCache::GetRefCount(const char* szName) const
{
    if (!szName)
        return 0;
    auto it = m_Images.find(szName);
    return it == m_Images.end() ? 0 : it->second.nRef;
}

CImageLoader::CImageLoader() : CImageCache(true, "CImageLoader") {}

CImageLoader* CImageLoader::Get()
{
    if (!s_pLoader)
        s_pLoader = new CImageLoader;
    return s_pLoader;
}

CImageLoader* CImageLoader::GetIfMade()
{
    return s_pLoader;
}

void CImageLoader::Destroy()
{
    if (!s_pLoader)
        return;
    // Clear has to come before the delete, as the destructor would drop the table without the log
    // line.
    s_pLoader->Clear();
    delete s_pLoader;
    s_pLoader = nullptr;
}

CImageLoaderEx::CImageLoaderEx() : CImageCache(false, "CImageLoaderEx") {}

CImageLoaderEx* CImageLoaderEx::Get()
{
    if (!s_pLoaderEx)
        s_pLoaderEx = new CImageLoaderEx;
    return s_pLoaderEx;
}

CImageLoaderEx* CImageLoaderEx::GetIfMade()
{
    return s_pLoaderEx;
}

void CImageLoaderEx::Destroy()
{
    if (!s_pLoaderEx)
        return;
    s_pLoaderEx->Clear();
    delete s_pLoaderEx;
    s_pLoaderEx = nullptr;
}

IBitmap* Fun_LoadUIImage(const char* szName)
{
    return CImageLoader::Get()->Load(szName);
}

void Fun_ReleaseUIImage(IBitmap* pBitmap)
{
    CImageLoader::Get()->Release(pBitmap);
}
