/*
 * Checks the ijl-style JPEG reader against pictures that are computed, encoded with libjpeg in
 * memory and then decoded again. A test normally reads the parameters first, so that the picture's
 * size can shape the pixel buffer, and then asks for the whole image or for single rows. Both
 * steps work on the same m_props, which points to the JPEG bytes and the buffer without holding
 * them. The remaining tests damage the data, the header, the buffer description or the order of
 * calls, and expect an error code with no write outside the buffer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/jpeg/Jpeg.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A smooth picture that JPEG keeps close: red rises to the right, green downwards.
unsigned char PixelOf(int x, int y, int c)
{
    // The values stay within a byte for the sizes decoded here: x = 15 gives a red of 200, y = 10
    // a green of 130. From x = 20 on, red would pass 255 and wrap (260 becomes 4), and the picture
    // would no longer be smooth.
    switch (c) {
    case 0: return static_cast<unsigned char>(20 + x * 12);
    case 1: return static_cast<unsigned char>(30 + y * 10);
    default: return 140;
    }
}

unsigned char GreyOf(int x, int y)
{
    // The largest picture that uses this is 13 by 11, so the peak is 40 + 72 + 40 = 152 and
    // nothing wraps.
    return static_cast<unsigned char>(40 + x * 6 + y * 4);
}

// Our own encoder for the tests: interleaved RGB (or grey) rows, full-resolution chroma.
Bytes Encode(int nWidth, int nHeight, int nComponents)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* pOut = nullptr;
    unsigned long uSize = 0;
    // With a null pointer and size 0, libjpeg allocates the output itself and grows it as needed.
    // The caller has to release it with free.
    jpeg_mem_dest(&info, &pOut, &uSize);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    info.input_components = nComponents;
    info.in_color_space = nComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and sampling come
    // afterwards because this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // For colour, the defaults store chroma at half resolution in both directions. A factor of 1
    // everywhere keeps each pixel's own colour, without which the comparison with PixelOf would be
    // much looser.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(nWidth * nComponents));
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            for (int c = 0; c < nComponents; ++c)
                row[static_cast<size_t>(x * nComponents + c)] = nComponents == 1 ? GreyOf(x, y) : PixelOf(x, y, c);
        }
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // pOut and uSize are final only after jpeg_finish_compress. The bytes are copied so that the
    // library's block can be freed here.
    Bytes bytes(pOut, pOut + uSize);
    std::free(pOut);
    return bytes;
}

// Offset of the start-of-frame marker's height field.
size_t FrameSizeOffset(const Bytes& jpg)
{
    // After the two marker bytes FF C0 come two length bytes and one precision byte, so the height
    // starts at i + 5 and the width at i + 7. The loop bound keeps all of them inside the data. A
    // result of 0 means not found and cannot be mistaken for a match, whose smallest offset is 5.
    for (size_t i = 0; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
            return i + 5;
    }
    return 0;
}

Bytes WithFrameSize(Bytes jpg, int nWidth, int nHeight)
{
    size_t uAt = FrameSizeOffset(jpg);
    EXPECT_NE(uAt, 0u);
    // Both fields are big-endian, height first: a width of 8193 is stored as 20 01 in hex. Only
    // the claim changes; the compressed data still describes the encoded picture. jpg is passed by
    // value, so the caller's copy stays as it was.
    jpg[uAt] = static_cast<unsigned char>(nHeight >> 8);
    jpg[uAt + 1] = static_cast<unsigned char>(nHeight);
    jpg[uAt + 2] = static_cast<unsigned char>(nWidth >> 8);
    jpg[uAt + 3] = static_cast<unsigned char>(nWidth);
    return jpg;
}

// Holds one reader state and the pixel buffer it decodes into. ReadWhole depends on the picture
// size in m_props, so ReadParams comes first, or the test fills in the size by hand.
class JpegTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ijlInit(&m_props), IJL_OK); }
    void TearDown() override
    {
        // Some tests free m_props themselves, and a second ijlFree returns
        // IJL_ERR_NOT_INITIALISED, so the tag is checked first.
        if (m_props.uInitTag) {
            EXPECT_EQ(ijlFree(&m_props), IJL_OK);
        }
    }

    IJLERR ReadParams(const Bytes& jpg)
    {
        // Only the pointer is stored, and the later image read uses it again, so jpg must outlive
        // those reads; a temporary would not do.
        m_props.JPGBytes = jpg.data();
        m_props.JPGSizeBytes = static_cast<int>(jpg.size());
        return ijlRead(&m_props, IJL_JBUFF_READPARAMS);
    }

    // The buffer the game's callers set up: rows padded to four bytes, a canary after it.
    IJLERR ReadWhole(int nChannels, int nColor, bool bBottomUp = false)
    {
        // Rounds the row up to a multiple of 4 and keeps the difference: 3 pixels of 3 channels
        // are 9 bytes, rounded up to 12, so the pad is 3. With 16 pixels, 48 is already a multiple
        // and the pad is 0.
        m_nPad = ((m_props.JPGWidth * nChannels + 3) & ~3) - m_props.JPGWidth * nChannels;
        m_nRow = m_props.JPGWidth * nChannels + m_nPad;
        // Filling everything with 0xAB, not just the canary, also reveals bytes inside the picture
        // that the decoder failed to write.
        m_dib.assign(static_cast<size_t>(m_nRow * m_props.JPGHeight) + kCanary, 0xAB);
        m_props.DIBBytes = m_dib.data();
        m_props.DIBWidth = m_props.JPGWidth;
        // A negative height asks for bottom-up rows; the size of the buffer is the same either
        // way.
        m_props.DIBHeight = bBottomUp ? -m_props.JPGHeight : m_props.JPGHeight;
        m_props.DIBChannels = nChannels;
        m_props.DIBColor = nColor;
        m_props.DIBPadBytes = m_nPad;
        return ijlRead(&m_props, IJL_JBUFF_READWHOLEIMAGE);
    }

    unsigned char At(int x, int y, int c) const
    {
        // Here y counts rows as they lie in the buffer, so for a bottom-up picture the caller has
        // to flip it first. The row length comes from the latest ReadWhole.
        return m_dib[static_cast<size_t>(y * m_nRow + x * m_props.DIBChannels + c)];
    }

    bool CanaryIntact() const
    {
        for (size_t i = m_dib.size() - kCanary; i < m_dib.size(); ++i) {
            if (m_dib[i] != 0xAB)
                return false;
        }
        return true;
    }

    static constexpr size_t kCanary = 16;
    // JPEG loses a little even at quality 100, through rounding in the colour conversion and the
    // transform, so pixels are compared within this distance.
    static constexpr int kTolerance = 6;
    JPEG_CORE_PROPERTIES m_props;
    Bytes m_dib;
    int m_nPad = 0;
    int m_nRow = 0;
};

struct SizeCase {
    int nWidth;
    int nHeight;
    bool bBottomUp;
};

class JpegColourTest : public JpegTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(JpegColourTest, DecodesToBgrRowsWithPaddingInTheRequestedOrder)
{
    const SizeCase& c = GetParam();
    Bytes jpg = Encode(c.nWidth, c.nHeight, 3);
    ASSERT_EQ(ReadParams(jpg), IJL_OK);
    EXPECT_EQ(m_props.JPGWidth, c.nWidth);
    EXPECT_EQ(m_props.JPGHeight, c.nHeight);
    EXPECT_EQ(m_props.JPGChannels, 3);
    EXPECT_EQ(m_props.JPGColor, IJL_YCBCR);

    ASSERT_EQ(ReadWhole(3, IJL_BGR, c.bBottomUp), IJL_OK);
    for (int y = 0; y < c.nHeight; ++y) {
        // In a bottom-up buffer the top picture row lies last: with a height of 9, y = 0 is found
        // in row 8.
        int nRow = c.bBottomUp ? c.nHeight - 1 - y : y;
        for (int x = 0; x < c.nWidth; ++x) {
            // The buffer holds blue, green, red while PixelOf counts red as 0, hence the crossed
            // channel numbers.
            EXPECT_NEAR(At(x, nRow, 0), PixelOf(x, y, 2), kTolerance) << x << "," << y;
            EXPECT_NEAR(At(x, nRow, 1), PixelOf(x, y, 1), kTolerance) << x << "," << y;
            EXPECT_NEAR(At(x, nRow, 2), PixelOf(x, y, 0), kTolerance) << x << "," << y;
        }
        // The buffer was filled with 0xAB, so zeros here prove that the decoder writes the pad
        // bytes and does not skip them.
        for (int p = 0; p < m_nPad; ++p)
            EXPECT_EQ(m_dib[static_cast<size_t>(nRow * m_nRow + c.nWidth * 3 + p)], 0);
    }
    EXPECT_TRUE(CanaryIntact());
}

INSTANTIATE_TEST_SUITE_P(Sizes, JpegColourTest,
                         ::testing::Values(SizeCase{3, 2, false},    // 9-byte rows, 3 pad bytes
                                           SizeCase{16, 8, false},   // no padding
                                           SizeCase{13, 11, false},  // partial blocks both ways
                                           SizeCase{5, 9, true}));   // bottom-up rows

TEST_F(JpegTest, GreyPictureDecodesToGreyOrToEqualBgrChannels)
{
    Bytes jpg = Encode(7, 5, 1);
    ASSERT_EQ(ReadParams(jpg), IJL_OK);
    EXPECT_EQ(m_props.JPGChannels, 1);
    EXPECT_EQ(m_props.JPGColor, IJL_G);

    ASSERT_EQ(ReadWhole(1, IJL_G), IJL_OK);
    // Seven one-byte pixels are rounded up to 8. The BGR read below has rows of 21 bytes, rounded
    // up to 24.
    EXPECT_EQ(m_nPad, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_NEAR(At(x, y, 0), GreyOf(x, y), kTolerance);
    EXPECT_TRUE(CanaryIntact());

    // A second read of the same data needs no new parameters pass, even in another pixel format.
    ASSERT_EQ(ReadWhole(3, IJL_BGR), IJL_OK);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_NEAR(At(x, y, 0), GreyOf(x, y), kTolerance);
            // The three channels carry the same grey value, so they must match exactly; the
            // tolerance applies only to the distance from the source picture.
            EXPECT_EQ(At(x, y, 0), At(x, y, 1));
            EXPECT_EQ(At(x, y, 1), At(x, y, 2));
        }
    }
    EXPECT_TRUE(CanaryIntact());
}

TEST_F(JpegTest, EveryTruncationIsRefused)
{
    const Bytes jpg = Encode(8, 8, 3);
    // Every length short of the full file is tried, up to the one that lacks only the last byte of
    // the end marker.
    for (size_t uLen = 1; uLen < jpg.size(); ++uLen) {
        SCOPED_TRACE(uLen);
        Bytes cut(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(uLen));
        ASSERT_EQ(ijlInit(&m_props), IJL_OK);
        // Bytes of the caller's buffer past the cut are not ours to read.
        m_props.JPGBytes = cut.data();
        m_props.JPGSizeBytes = static_cast<int>(cut.size());
        IJLERR eParams = ijlRead(&m_props, IJL_JBUFF_READPARAMS);
        // A cut within the headers already fails the parameters pass. A later cut lets that pass
        // succeed with the true width, and then the image read has to fail.
        if (eParams == IJL_OK) {
            EXPECT_EQ(m_props.JPGWidth, 8);
            EXPECT_LT(ReadWhole(3, IJL_BGR), 0);
            EXPECT_TRUE(CanaryIntact());
        } else {
            EXPECT_LT(eParams, 0);
        }
    }
}

// Rows one at a time are the rows of the whole picture, top-down, each in the one-row buffer;
// a RowFunc that stops ends the read there, and a damaged picture still fails after its rows.
TEST_F(JpegTest, RowsOneAtATimeAreTheWholePicturesRowsInOrder)
{
    struct Case {
        const char* szName;
        int nComponents;
        int nChannels;
        int nColor;
    };
    const Case cases[] = {
        {"colour", 3, 3, IJL_BGR},
        {"grey", 1, 1, IJL_G},
        {"grey as BGR", 1, 3, IJL_BGR},
    };
    // Record of what the row callback received, handed to it through RowContext. uRowBytes tells
    // it how much of the row to copy; nStopAt is the row at which it asks to stop, and -1 matches
    // no row.
    struct SSeen {
        std::vector<int> rowNumbers;
        Bytes bytes;
        size_t uRowBytes = 0;
        int nStopAt = -1;
    };
    // Without captures the lambda converts to a plain function pointer, so its state comes in
    // through pContext. The row is copied because the next one reuses the same buffer. Returning 0
    // stops the read and 1 continues it.
    const auto pfnRow = [](void* pContext, int nRow, const unsigned char* pRow) {
        auto* pSeen = static_cast<SSeen*>(pContext);
        pSeen->rowNumbers.push_back(nRow);
        pSeen->bytes.insert(pSeen->bytes.end(), pRow, pRow + pSeen->uRowBytes);
        return nRow == pSeen->nStopAt ? 0 : 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const Bytes jpg = Encode(13, 11, c.nComponents);
        ASSERT_EQ(ijlInit(&m_props), IJL_OK);
        ASSERT_EQ(ReadParams(jpg), IJL_OK);
        // This decode supplies the reference picture in m_dib and also sets the width, height,
        // colour and pad fields that the row reads below go on using.
        ASSERT_EQ(ReadWhole(c.nChannels, c.nColor), IJL_OK);

        SSeen seen;
        seen.uRowBytes = static_cast<size_t>(m_nRow);
        // Room for a single row plus a canary: a decoder that moved on through the buffer as it
        // does for a whole image would run into the canary.
        Bytes row(seen.uRowBytes + kCanary, 0xAB);
        m_props.DIBBytes = row.data();
        m_props.RowFunc = pfnRow;
        m_props.RowContext = &seen;
        ASSERT_EQ(ijlRead(&m_props, IJL_JBUFF_READROWS), IJL_OK);
        EXPECT_EQ(seen.rowNumbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The pad bytes are compared too. In the colour case a row is 39 + 1 = 40 bytes, so 11
        // rows make 440; the canary at the end of m_dib is left out.
        EXPECT_EQ(seen.bytes, Bytes(m_dib.begin(), m_dib.end() - kCanary));
        EXPECT_EQ(row.back(), 0xAB);

        // Refusing row 4 still counts that row as delivered: rows 0 to 4 make five.
        seen = SSeen{{}, {}, seen.uRowBytes, 4};
        EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READROWS), IJL_ERR_ROW_REFUSED);
        EXPECT_EQ(seen.rowNumbers.size(), 5u);

        // Cut inside the last scan: the rows before the cut come, then the failure.
        Bytes cut(jpg.begin(), jpg.end() - 40);
        m_props.JPGBytes = cut.data();
        m_props.JPGSizeBytes = static_cast<int>(cut.size());
        seen = SSeen{{}, {}, seen.uRowBytes, -1};
        EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READROWS), IJL_ERR_BAD_DATA);
        EXPECT_LT(seen.rowNumbers.size(), 11u);
        EXPECT_EQ(row.back(), 0xAB);
        // The complete data is put back so that the refusals below can only come from the height
        // and the missing callback.
        m_props.JPGBytes = jpg.data();
        m_props.JPGSizeBytes = static_cast<int>(jpg.size());

        // Rows come top-down only, and only to a function.
        m_props.DIBHeight = -11;
        EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READROWS), IJL_ERR_DIB_MISMATCH);
        m_props.DIBHeight = 11;
        m_props.RowFunc = nullptr;
        EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READROWS), IJL_ERR_BAD_ARGUMENT);
        // Balances the ijlInit at the top of the loop; after the last case TearDown finds nothing
        // left to free.
        EXPECT_EQ(ijlFree(&m_props), IJL_OK);
    }
}

struct LieCase {
    const char* szName;
    int nWidth;
    int nHeight;
};

class JpegLyingHeaderTest : public JpegTest, public ::testing::WithParamInterface<LieCase> {};

TEST_P(JpegLyingHeaderTest, ClaimedSizeOutsideTheLimitIsRefusedBeforeDecoding)
{
    const LieCase& c = GetParam();
    Bytes jpg = WithFrameSize(Encode(8, 8, 3), c.nWidth, c.nHeight);
    EXPECT_LT(ReadParams(jpg), 0);
    // A caller that skips the parameters pass still gets a refusal, not a write.
    m_props.JPGWidth = 8;
    // The failed pass gives no usable size, so 8 by 8 is set by hand. ReadWhole then builds an
    // ordinary buffer of 192 bytes plus canary, and the reader has to notice the false size in the
    // header itself.
    m_props.JPGHeight = 8;
    EXPECT_LT(ReadWhole(3, IJL_BGR), 0);
    EXPECT_TRUE(CanaryIntact());
}

// One bad side is enough for a refusal: 8 by 9000 fails although its width is fine. The names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Claims, JpegLyingHeaderTest,
                         ::testing::Values(LieCase{"Huge", 65535, 65535}, LieCase{"JustOverLimit", 8193, 8},
                                           LieCase{"Tall", 8, 9000}, LieCase{"ZeroWidth", 0, 8},
                                           LieCase{"ZeroHeight", 8, 0}),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(JpegTest, SizeAtTheLimitIsAccepted)
{
    // Only the parameters are read, because the data behind the changed header still covers just 8
    // by 8 pixels.
    Bytes jpg = WithFrameSize(Encode(8, 8, 3), IJL_MAX_SIDE, 8);
    ASSERT_EQ(ReadParams(jpg), IJL_OK);
    EXPECT_EQ(m_props.JPGWidth, IJL_MAX_SIDE);
}

// One way to spoil a valid buffer description. pfnBreak is a plain function pointer, so the
// lambdas in the list below cannot capture anything.
struct DibCase {
    const char* szName;
    void (*pfnBreak)(JPEG_CORE_PROPERTIES&);
    IJLERR eExpected;
};

class JpegDibMismatchTest : public JpegTest, public ::testing::WithParamInterface<DibCase> {};

TEST_P(JpegDibMismatchTest, BufferThatDoesNotFitThePictureIsRefusedUntouched)
{
    Bytes jpg = Encode(6, 4, 3);
    ASSERT_EQ(ReadParams(jpg), IJL_OK);
    // Far more than the 4 rows of 6 * 3 + 2 = 20 bytes that a correct call needs, so a stray write
    // would most likely land inside and be noticed by the final loop.
    std::vector<unsigned char> dib(4096, 0xAB);
    m_props.DIBBytes = dib.data();
    m_props.DIBWidth = 6;
    m_props.DIBHeight = 4;
    m_props.DIBChannels = 3;
    m_props.DIBColor = IJL_BGR;
    m_props.DIBPadBytes = 2;
    // Applied last, on top of values that fit, so the expected error can be traced to the one
    // field that was changed.
    GetParam().pfnBreak(m_props);
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READWHOLEIMAGE), GetParam().eExpected);
    for (unsigned char b : dib)
        ASSERT_EQ(b, 0xAB);
}

// The error code depends on the kind of fault: wrong sizes, or a colour and channel count that
// disagree, are a mismatch; a colour outside the supported ones is unsupported; a null buffer is a
// bad argument. In the int range case, 18 bytes of pixels plus a pad of 0x7FFFFFF0 come to
// 2147483650, 3 above the int maximum, so a row length computed in int would overflow.
INSTANTIATE_TEST_SUITE_P(
    Fields, JpegDibMismatchTest,
    ::testing::Values(DibCase{"WiderThanPicture", [](JPEG_CORE_PROPERTIES& p) { p.DIBWidth = 7; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"NarrowerThanPicture", [](JPEG_CORE_PROPERTIES& p) { p.DIBWidth = 5; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"ShorterThanPicture", [](JPEG_CORE_PROPERTIES& p) { p.DIBHeight = 3; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"NegativeWidth", [](JPEG_CORE_PROPERTIES& p) { p.DIBWidth = -6; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"NegativePad", [](JPEG_CORE_PROPERTIES& p) { p.DIBPadBytes = -2; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"PadPastIntRange", [](JPEG_CORE_PROPERTIES& p) { p.DIBPadBytes = 0x7FFFFFF0; },
                              IJL_ERR_DIB_MISMATCH},
                      DibCase{"BgrWithOneChannel", [](JPEG_CORE_PROPERTIES& p) { p.DIBChannels = 1; }, IJL_ERR_DIB_MISMATCH},
                      DibCase{"GreyWithThreeChannels", [](JPEG_CORE_PROPERTIES& p) { p.DIBColor = IJL_G; },
                              IJL_ERR_DIB_MISMATCH},
                      DibCase{"OtherColour", [](JPEG_CORE_PROPERTIES& p) { p.DIBColor = IJL_OTHER; }, IJL_ERR_UNSUPPORTED},
                      DibCase{"NoBuffer", [](JPEG_CORE_PROPERTIES& p) { p.DIBBytes = nullptr; }, IJL_ERR_BAD_ARGUMENT}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(JpegTest, CallsOutsideTheProtocolAreRefused)
{
    Bytes jpg = Encode(4, 4, 3);
    EXPECT_EQ(ijlInit(nullptr), IJL_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ijlRead(nullptr, IJL_JBUFF_READPARAMS), IJL_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READPARAMS), IJL_ERR_BAD_ARGUMENT);  // no bytes yet
    m_props.JPGBytes = jpg.data();
    m_props.JPGSizeBytes = -1;
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READPARAMS), IJL_ERR_BAD_ARGUMENT);
    m_props.JPGSizeBytes = static_cast<int>(jpg.size());
    EXPECT_EQ(ijlRead(&m_props, static_cast<IJLIOTYPE>(2)), IJL_ERR_BAD_ARGUMENT);
    // The refusals above must leave m_props usable: the same state reads a valid picture without
    // another ijlInit.
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READPARAMS), IJL_OK);

    const unsigned char notJpeg[] = "BM this is a bitmap, not a JPEG";
    m_props.JPGBytes = notJpeg;
    m_props.JPGSizeBytes = sizeof(notJpeg);
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READPARAMS), IJL_ERR_BAD_DATA);

    EXPECT_EQ(ijlFree(&m_props), IJL_OK);
    // Valid bytes are set again so that only the missing initialisation can cause the refusal that
    // follows.
    m_props.JPGBytes = jpg.data();
    m_props.JPGSizeBytes = static_cast<int>(jpg.size());
    EXPECT_EQ(ijlRead(&m_props, IJL_JBUFF_READPARAMS), IJL_ERR_NOT_INITIALISED);
    EXPECT_EQ(ijlFree(&m_props), IJL_ERR_NOT_INITIALISED);
}

}  // namespace
