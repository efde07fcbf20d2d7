/*
 * Turns a piece number into a bitmap: the numbered JPEG is read whole into the file buffer,
 * decoded to BGR in the second buffer, then packed to 16 bits a pixel in a new bitmap. Init must
 * succeed before Load, which takes the size of the file buffer as the sign that it did. Each load
 * overwrites both buffers, so one loader cannot run two loads at once. Failures give null, after
 * releasing what was acquired up to that point.
 */
#include "map/GroundPieceLoader.h"

#include <cstdio>
#include <new>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "platform/jpeg/Jpeg.h"

namespace {

// Pieces are exactly one size, so a row of BGR never needs padding (1200 bytes).
constexpr size_t kBgrBytes = static_cast<size_t>(CGroundPieceLoader::PIECE_WIDTH) * 3 *
                             static_cast<size_t>(CGroundPieceLoader::PIECE_HEIGHT);
// A width that breaks this would need DIBPadBytes set, and the pixel copy in Decode would have to
// skip the padding after each row.
static_assert((CGroundPieceLoader::PIECE_WIDTH * 3) % 4 == 0);

// Frees the properties record on every way out once ijlInit succeeded.
struct SJpegSession {
    JPEG_CORE_PROPERTIES props{};
    bool bInit = false;
    // bInit stays false when ijlInit fails, so ijlFree never runs on a record that was not set up.
    ~SJpegSession()
    {
        if (bInit)
            ijlFree(&props);
    }
};

}  // namespace

bool CGroundPieceLoader::Init(const char* szFolder)
{
    Free();
    m_strFolder = szFolder ? szFolder : "";
    try {
        m_vFileBuffer.resize(MAX_FILE_SIZE);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CGroundPieceLoader::Free()
{
    // Swapping with an empty vector gives the memory back, which clear() would not. It also makes
    // Load return null until the next Init.
    std::vector<uint8_t>().swap(m_vFileBuffer);
    std::vector<uint8_t>().swap(m_vBgrBuffer);
}

IBitmap* CGroundPieceLoader::Load(int nNumber)
{
    IFileSystem* pFs = g_pFileSystem[FS_AREA];
    if (!pFs || m_vFileBuffer.size() < static_cast<size_t>(MAX_FILE_SIZE) || nNumber < 0)
        return nullptr;
    char szPath[300];
    // Piece 7 in "Grd\name\" is read from "Grd\name\0007.jpg". A path cut off by the buffer is
    // refused, as it would name another file.
    const int nPath = std::snprintf(szPath, sizeof(szPath), "%s%04d.jpg", m_strFolder.c_str(), nNumber);
    if (nPath < 0 || static_cast<size_t>(nPath) >= sizeof(szPath))
        return nullptr;
    IFileObject* pFile = pFs->GetFile(szPath);
    if (!pFile)
        return nullptr;
    if (!pFile->Open("rb")) {
        pFile->Release();
        return nullptr;
    }
    const int nLength = pFile->GetLength();
    // The upper bound is the size of the file buffer, so the read below cannot run past it.
    if (nLength <= 0 || nLength > MAX_FILE_SIZE) {
        pFile->Release();
        KX_ERROR("ground piece %s: %d bytes is no piece", szPath, nLength);
        return nullptr;
    }
    const int nRead = pFile->Read(m_vFileBuffer.data(), nLength);
    pFile->Release();
    if (nRead != nLength) {
        KX_ERROR("ground piece %s: read %d of %d bytes", szPath, nRead, nLength);
        return nullptr;
    }
    return Decode(szPath, nLength);
}

IBitmap* CGroundPieceLoader::Decode(const char* szPath, int nLength)
{
    SJpegSession jpeg;
    if (ijlInit(&jpeg.props) != IJL_OK)
        return nullptr;
    jpeg.bInit = true;
    JPEG_CORE_PROPERTIES& props = jpeg.props;
    props.JPGFile = nullptr;
    props.JPGBytes = m_vFileBuffer.data();
    props.JPGSizeBytes = nLength;
    // Reads just the parameters, so size and channels are checked before the decoder writes pixels
    // into a buffer made for exactly one piece.
    if (ijlRead(&props, IJL_JBUFF_READPARAMS) != IJL_OK) {
        KX_ERROR("ground piece %s does not decode", szPath);
        return nullptr;
    }
    if (props.JPGWidth != PIECE_WIDTH || props.JPGHeight != PIECE_HEIGHT) {
        KX_ERROR("ground piece %s is %d x %d, not %d x %d", szPath, props.JPGWidth, props.JPGHeight, PIECE_WIDTH,
                 PIECE_HEIGHT);
        return nullptr;
    }
    if (props.JPGChannels != 1 && props.JPGChannels != 3) {
        KX_ERROR("ground piece %s has %d channels", szPath, props.JPGChannels);
        return nullptr;
    }
    if (m_vBgrBuffer.size() < kBgrBytes) {
        try {
            m_vBgrBuffer.resize(kBgrBytes);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    props.DIBWidth = PIECE_WIDTH;
    props.DIBHeight = PIECE_HEIGHT;
    props.DIBChannels = 3;
    props.DIBColor = IJL_BGR;
    props.DIBPadBytes = 0;
    props.DIBBytes = m_vBgrBuffer.data();
    // A one-channel file is gray; the output settings above stay the same, so the copy below has
    // three bytes per pixel either way.
    props.JPGColor = props.JPGChannels == 1 ? IJL_G : IJL_YCBCR;
    if (ijlRead(&props, IJL_JBUFF_READWHOLEIMAGE) != IJL_OK) {
        KX_ERROR("ground piece %s does not decode", szPath);
        return nullptr;
    }

    // A piece read with no engine loaded is checked but has no bitmap to go into.
    if (!g_pCanvasMgr)
        return nullptr;
    IBitmap* pBitmap = g_pCanvasMgr->CreateIBitmap();
    if (!pBitmap)
        return nullptr;
    if (!pBitmap->Create(PIECE_WIDTH, PIECE_HEIGHT)) {
        pBitmap->Release();
        return nullptr;
    }
    const SBitmapInfo* pInfo = pBitmap->GetInfo();
    if (!pInfo || !pInfo->pBits || pInfo->nWidth != PIECE_WIDTH || pInfo->nHeight != PIECE_HEIGHT ||
        pInfo->nPitch < PIECE_WIDTH * 2) {
        pBitmap->Release();
        return nullptr;
    }
    const uint8_t* pSrc = m_vBgrBuffer.data();
    for (int y = 0; y < PIECE_HEIGHT; ++y) {
        // The pitch may be larger than the 800 bytes of pixels in a row, so each row start is
        // computed from it instead of running on from the row before.
        auto* pRow = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(pInfo->pBits) +
                                                 static_cast<size_t>(y) * static_cast<size_t>(pInfo->nPitch));
        // Keeps the top 5, 6 and 5 bits of red, green and blue: the bytes 255, 128, 0 give blue
        // 31, green 32 << 5 = 1024 and red 0, together 0x041F.
        for (int x = 0; x < PIECE_WIDTH; ++x, pSrc += 3)
            pRow[x] = static_cast<uint16_t>(((pSrc[2] >> 3) << 11) | ((pSrc[1] >> 2) << 5) | (pSrc[0] >> 3));
    }
    return pBitmap;
}
