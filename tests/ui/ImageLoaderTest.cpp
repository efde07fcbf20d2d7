#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/ImageLoad.h"
#include "tests/support/FileRead.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/CacheFixture.h"
#include "ui/ImageHold.h"
#include "tools/GroundWriter.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Bmp(int nWidth, int nHeight, uint16_t wColor)
{
    std::vector<uint16_t> pixels(static_cast<size_t>(nWidth) * nHeight, wColor);
    return kx::WriteBmp24(pixels.data(), nWidth, nHeight, nWidth);
}

// 32-bit, top-left origin; the left half clear, the right half solid.
Bytes Tga(int nWidth, int nHeight)
{
    Bytes out(18, 0);
    out[2] = 2;
    out[12] = static_cast<uint8_t>(nWidth);
    out[14] = static_cast<uint8_t>(nHeight);
    out[16] = 32;
    out[17] = 0x28;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            out.insert(out.end(), {40, 80, 200, static_cast<uint8_t>(x < nWidth / 2 ? 0 : 255)});
    return out;
}

// Every channel of every pixel differs from its neighbours', so a row or pixel out of place,
// or another rounding, shows.
Bytes Busy(int nWidth, int nHeight, int nChannels)
{
    Bytes out;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            for (int c = 0; c < nChannels; ++c)
                out.push_back(static_cast<uint8_t>((x * 7 + y * 13 + c * 50) ^ (x * y)));
    return out;
}

// The start-of-frame marker claims another width.
Bytes WithWidth(Bytes jpeg, int nWidth)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 7] = static_cast<uint8_t>(nWidth >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(nWidth);
            return jpeg;
        }
    }
    return {};
}

uint32_t U32(const Bytes& b, size_t i)
{
    return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<uint32_t>(b[i + 3]) << 24);
}

class ImageLoaderTest : public CacheTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CacheTest::SetUp());
        m_fs.Add("Common\\ScrollBar\\ScrollBar.bmp", Bmp(360, 20, 0x07E0));
        m_fs.Add("Common\\ScrollBar\\ScrollBar.BMP", Bmp(360, 20, 0x07E0));
        m_fs.Add("Pic\\a.bmp", Bmp(4, 3, 0x001F));
        m_fs.Add("Pic\\a.tga", Tga(4, 2));
        m_fs.Add("Pic\\a.TGA", Tga(4, 2));
        m_fs.Add("Pic\\a.jpg", tools::WriteJpeg(Bytes(8 * 4 * 3, 128), 8, 4));
        m_fs.Add("Pic\\a.JPG", tools::WriteJpeg(Bytes(8 * 4 * 3, 128), 8, 4));
        m_fs.Add("Pic\\a.jpeg", tools::WriteJpeg(Bytes(8 * 4 * 3, 128), 8, 4));
        m_fs.Add("ab", Bmp(2, 2, 0));
        m_fs.Add("Pic\\bad.bmp", Bytes{'B', 'M', 1, 2, 3});
        m_fs.Add("Pic\\bad.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
        // Four channels (CMYK) read as a colour layout we do not convert.
        Bytes cmyk = ReadHostFile(std::string(SourceFolder()) + "/fuzz/corpus/fuzz_uiimage/cmyk_4x2.jpg");
        ASSERT_FALSE(cmyk.empty());
        m_fs.Add("Pic\\cmyk.jpg", std::move(cmyk));
        const Bytes jpeg = tools::WriteJpeg(Busy(37, 23, 3), 37, 23);
        m_fs.Add("Pic\\cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)));
        m_fs.Add("Pic\\huge.jpg", WithWidth(jpeg, 8193));
    }
};

TEST_F(ImageLoaderTest, TheKindComesFromTheLastThreeLettersInAnyCase)
{
    struct Case {
        const char* szName;
        bool bMain;  // loads through the main cache
        bool bEx;    // loads through the rich-text cache
        int nWidth;
    };
    const Case cases[] = {
        {"Pic\\a.bmp", true, true, 4},
        {"Pic\\a.tga", true, true, 4},
        {"Pic\\a.TGA", true, true, 4},
        {"Pic\\a.jpg", true, false, 8},
        {"Pic\\a.JPG", true, false, 8},
        {"Pic\\a.jpeg", false, false, 0},  // a four-letter ending
        {"ab", false, false, 0},           // shorter than an ending
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        IBitmap* pMain = CImageLoader::Get()->Load(c.szName);
        IBitmap* pEx = CImageLoaderEx::Get()->Load(c.szName);
        EXPECT_EQ(pMain != nullptr, c.bMain);
        EXPECT_EQ(pEx != nullptr, c.bEx);
        if (pMain) {
            EXPECT_EQ(pMain->GetWidth(), c.nWidth);
        }
        // The two caches keep their own tables, so each made its own bitmap.
        if (pMain && pEx) {
            EXPECT_NE(pMain, pEx);
        }
    }
    EXPECT_EQ(CImageLoader::Get()->Load(nullptr), nullptr);
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

TEST_F(ImageLoaderTest, TgaPicturesKeepTheirAlphaAndBitmapsDoNot)
{
    auto* pTga = dynamic_cast<kx::CBitmap*>(CImageLoader::Get()->Load("Pic\\a.TGA"));
    auto* pBmp = dynamic_cast<kx::CBitmap*>(CImageLoader::Get()->Load("Pic\\a.bmp"));
    ASSERT_NE(pTga, nullptr);
    ASSERT_NE(pBmp, nullptr);
    EXPECT_TRUE(pTga->HasAlphaPlane());
    EXPECT_TRUE(pTga->IsTransparent(0, 0));
    EXPECT_FALSE(pTga->IsTransparent(3, 0));
    EXPECT_FALSE(pBmp->HasAlphaPlane());
}

TEST_F(ImageLoaderTest, LoadsShareOneBitmapAndTheLastReleaseLetsItGo)
{
    CImageLoader* pCache = CImageLoader::Get();
    const char* szName = "Common\\ScrollBar\\ScrollBar.bmp";
    IBitmap* pFirst = pCache->Load(szName);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pCache->Load(szName), pFirst);
    EXPECT_EQ(pCache->GetRefCount(szName), 2);
    const int nReads = m_fs.GetReadCount();

    // The same file spelt in capitals is a second entry with a bitmap of its own.
    IBitmap* pCapitals = pCache->Load("Common\\ScrollBar\\ScrollBar.BMP");
    ASSERT_NE(pCapitals, nullptr);
    EXPECT_NE(pCapitals, pFirst);
    EXPECT_EQ(pCache->GetEntryCount(), 2u);

    EXPECT_EQ(pCache->AddRef(pFirst), pFirst);
    EXPECT_EQ(pCache->GetRefCount(szName), 3);
    for (int nLeft : {2, 1}) {
        pCache->Release(pFirst);
        EXPECT_EQ(pCache->GetRefCount(szName), nLeft);
    }
    pCache->Release(pFirst);
    EXPECT_EQ(pCache->GetRefCount(szName), 0);
    EXPECT_EQ(pCache->GetEntryCount(), 1u);
    EXPECT_GT(m_fs.GetReadCount(), nReads);  // only the capitals were read again

    // A bitmap the cache does not hold is neither counted nor released.
    IBitmap* pForeign = g_pCanvasMgr->CreateIBitmap();
    EXPECT_EQ(pCache->AddRef(pForeign), nullptr);
    EXPECT_EQ(pCache->AddRef(nullptr), nullptr);
    pCache->Release(pForeign);
    pCache->Release(nullptr);
    EXPECT_EQ(pCache->GetEntryCount(), 1u);
    EXPECT_EQ(pCache->GetRefCount("Common\\ScrollBar\\ScrollBar.BMP"), 1);
    pForeign->Release();
}

TEST_F(ImageLoaderTest, EachFailureWritesItsLineEveryTimeAndKeepsNothing)
{
    struct Case {
        std::string strName;
        const char* szLine;  // null: fails without a line
    };
    const Case cases[] = {
        {"Pic\\missing.bmp", "Error: GetFile() : can not get file[Pic\\missing.bmp]"},
        {std::string(kRefuseOpenPrefix) + "x.tga", "Error: Open() : can not open file[RefuseOpen\\x.tga]"},
        {std::string(kShortReadPrefix) + "x.bmp", "Error: Read() : read file error[ShortRead\\x.bmp]"},
        {"Pic\\bad.bmp", nullptr},
        {"Pic\\bad.jpg", nullptr},
        {"Pic\\cmyk.jpg", nullptr},
        {"Pic\\cut.jpg", nullptr},  // its first rows decode, then the data ends
        {"Pic\\huge.jpg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        m_log.errors.clear();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(CImageLoader::Get()->Load(c.strName.c_str()), nullptr);
        EXPECT_EQ(CImageLoader::Get()->GetRefCount(c.strName.c_str()), 0);
        if (c.szLine) {
            ASSERT_EQ(m_log.errors.size(), 2u);
            EXPECT_EQ(m_log.errors[0], c.szLine);
            EXPECT_EQ(m_log.errors[1], c.szLine);
        } else {
            EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        }
    }
    EXPECT_EQ(CImageLoader::Get()->GetEntryCount(), 0u);
    EXPECT_EQ(m_fs.GetOpenCount(), 0);

    // Without the UI pack nothing loads, and nothing is said.
    m_log.errors.clear();
    g_pFileSystem[FS_UI] = nullptr;
    EXPECT_EQ(CImageLoader::Get()->Load("Pic\\a.bmp"), nullptr);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(ImageLoaderTest, ClearSaysHowManyWereHeldEvenWhenNone)
{
    CImageLoader::Get()->Clear();
    CImageLoaderEx::Get()->Load("Pic\\a.bmp");
    CImageLoaderEx::Get()->Load("Pic\\a.tga");
    CImageLoaderEx::Get()->Load("Pic\\a.tga");
    CImageLoaderEx::Get()->Clear();
    EXPECT_EQ(m_log.errors, (std::vector<std::string>{"CImageLoader::Clear, 0 images is not release",
                                                      "CImageLoaderEx::Clear, 2 images is not release"}));
    EXPECT_EQ(CImageLoaderEx::Get()->GetEntryCount(), 0u);

    // Destroy clears, and the next Get starts a fresh table.
    CImageLoader::Get()->Load("Pic\\a.bmp");
    CImageLoader::Destroy();
    EXPECT_EQ(m_log.errors.back(), "CImageLoader::Clear, 1 images is not release");
    EXPECT_EQ(CImageLoader::Get()->GetEntryCount(), 0u);
}

// What a control holds: one count per picture however often it was loaded, a replaced one given
// back at once, the rest when the holder goes; after the cache went, nothing is given back and
// no new cache is made for it.
TEST_F(ImageLoaderTest, AHolderKeepsOneCountPerPictureAndGivesThemBackOnlyToALivingCache)
{
    CImageLoader* pCache = CImageLoader::Get();
    IBitmap* pBmp = nullptr;
    {
        CImageHold hold;
        for (int i = 0; i < 3; ++i)
            pBmp = hold.Hold(pCache->Load("Pic\\a.bmp"));
        EXPECT_EQ(hold.Hold(pCache->AddRef(pBmp)), pBmp);
        IBitmap* pTga = hold.Hold(pCache->Load("Pic\\a.tga"));
        EXPECT_EQ(hold.Hold(nullptr), nullptr);
        EXPECT_EQ(hold.GetCount(), 2u);
        EXPECT_EQ(pCache->GetRefCount("Pic\\a.bmp"), 1);
        hold.Drop(pTga);
        hold.Drop(pTga);
        EXPECT_EQ(pCache->GetRefCount("Pic\\a.tga"), 0);
        EXPECT_EQ(pCache->GetRefCount("Pic\\a.bmp"), 1);
    }
    EXPECT_EQ(pCache->GetEntryCount(), 0u);

    CImageHold late;
    late.Hold(CImageLoader::Get()->Load("Pic\\a.bmp"));
    CImageLoader::Destroy();
    late.ReleaseAll();
    EXPECT_EQ(CImageLoader::GetIfMade(), nullptr);
}

// Three pixels wide: rows of 9 bytes and 3 of padding. The top row is light and the bottom one
// dark, so the order of the rows shows even after the lossy round trip.
TEST_F(ImageLoaderTest, JpegBecomesABottomUpBmpWithPaddedRows)
{
    struct Case {
        const char* szName;
        int nChannels;
        Bytes pixels;
    };
    const Case cases[] = {
        {"colour", 3, {250, 240, 230, 240, 250, 235, 245, 235, 250, 20, 10, 40, 10, 30, 20, 30, 20, 10}},
        {"grey", 1, {240, 235, 245, 15, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const Bytes jpeg = tools::WriteJpeg(c.pixels, 3, 2, c.nChannels, 100);
        ASSERT_FALSE(jpeg.empty());
        Bytes bmp;
        ASSERT_TRUE(Fun_JpegToBmpImage(jpeg.data(), jpeg.size(), bmp));
        ASSERT_EQ(bmp.size(), 54u + 12u * 2u);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(U32(bmp, 2), 78u);
        EXPECT_EQ(U32(bmp, 10), 54u);
        EXPECT_EQ(U32(bmp, 14), 40u);
        EXPECT_EQ(U32(bmp, 18), 3u);
        EXPECT_EQ(U32(bmp, 22), 2u);
        EXPECT_EQ(bmp[26] | (bmp[27] << 8), 1);
        EXPECT_EQ(bmp[28] | (bmp[29] << 8), 24);
        EXPECT_EQ(U32(bmp, 30), 0u);
        for (size_t i = 34; i < 54; ++i)
            EXPECT_EQ(bmp[i], 0) << "header byte " << i;
        for (int nRow = 0; nRow < 2; ++nRow) {
            const size_t nAt = 54 + 12 * static_cast<size_t>(nRow);
            for (int i = 0; i < 9; ++i) {
                // The first stored row is the picture's bottom (dark) row.
                if (nRow == 0)
                    EXPECT_LT(bmp[nAt + i], 80) << "row " << nRow << " byte " << i;
                else
                    EXPECT_GT(bmp[nAt + i], 180) << "row " << nRow << " byte " << i;
            }
            for (int i = 9; i < 12; ++i)
                EXPECT_EQ(bmp[nAt + i], 0) << "padding of row " << nRow;
        }

        // Through the cache the picture stands the right way up.
        m_fs.Add(std::string("Pic\\") + c.szName + ".jpg", jpeg);
        IBitmap* pBitmap = CImageLoader::Get()->Load((std::string("Pic\\") + c.szName + ".jpg").c_str());
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(pBitmap->GetWidth(), 3);
        EXPECT_EQ(pBitmap->GetHeight(), 2);
        EXPECT_GT(pBitmap->GetRow(0)[0] >> 11, 20);
        EXPECT_LT(pBitmap->GetRow(1)[0] >> 11, 10);
    }

    Bytes bmp{1, 2, 3};
    const uint8_t notJpeg[] = {'B', 'M', 0, 0};
    EXPECT_FALSE(Fun_JpegToBmpImage(notJpeg, sizeof(notJpeg), bmp));
    EXPECT_TRUE(bmp.empty());
    EXPECT_FALSE(Fun_JpegToBmpImage(nullptr, 10, bmp));
}

// The pixels a JPEG's BMP image gives a bitmap against those the cache loads for its name.
void ExpectCacheLoadsTheBmpImagesPixels(const Bytes& jpeg, const char* szName)
{
    Bytes bmp;
    ASSERT_TRUE(Fun_JpegToBmpImage(jpeg.data(), jpeg.size(), bmp));
    IBitmap* pOld = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pOld->LoadFromMemory(bmp.data(), static_cast<int>(bmp.size())));
    IBitmap* pNew = CImageLoader::Get()->Load(szName);
    ASSERT_NE(pNew, nullptr);
    const int nWidth = pOld->GetWidth();
    ASSERT_EQ(pNew->GetWidth(), nWidth);
    ASSERT_EQ(pNew->GetHeight(), pOld->GetHeight());
    for (int y = 0; y < pOld->GetHeight(); ++y) {
        const uint16_t* pWant = pOld->GetRow(y);
        const uint16_t* pGot = pNew->GetRow(y);
        ASSERT_EQ(std::vector<uint16_t>(pGot, pGot + nWidth), std::vector<uint16_t>(pWant, pWant + nWidth))
            << "row " << y;
    }
    pOld->Release();
}

// The cache decodes a JPEG straight into the bitmap; the pixels are exactly those its BMP image
// gives: the same rounding to 565, the same row order, grey pictures as equal channels.
TEST_F(ImageLoaderTest, JpegLoadsAsThePixelsOfItsBmpImage)
{
    struct Case {
        const char* szName;
        int nWidth, nHeight, nChannels;
    };
    const Case cases[] = {
        {"Pic\\colour.jpg", 37, 23, 3},  // partial blocks both ways, halved colour
        {"Pic\\grey.jpg", 19, 9, 1},
        {"Pic\\wide.jpg", 1024, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const Bytes jpeg = tools::WriteJpeg(Busy(c.nWidth, c.nHeight, c.nChannels), c.nWidth, c.nHeight, c.nChannels);
        ASSERT_FALSE(jpeg.empty());
        m_fs.Add(c.szName, jpeg);
        ExpectCacheLoadsTheBmpImagesPixels(jpeg, c.szName);
    }

    // The pictures the game shows before its first frame.
    ASSERT_TRUE(SamplePacksMade());
    ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    for (const char* szName : {"CopyRight\\CopyRight0.jpg", "CopyRight\\CopyRight1.jpg", "ChapterView\\0.jpg"}) {
        SCOPED_TRACE(szName);
        IFileObject* pFile = g_pFileSystem[FS_UI]->GetFile(szName);
        ASSERT_NE(pFile, nullptr);
        ASSERT_TRUE(pFile->Open("rb"));
        Bytes jpeg(static_cast<size_t>(pFile->GetLength()));
        const int nRead = pFile->Read(jpeg.data(), static_cast<int>(jpeg.size()));
        pFile->Release();
        ASSERT_EQ(nRead, static_cast<int>(jpeg.size()));
        ExpectCacheLoadsTheBmpImagesPixels(jpeg, szName);
    }
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

TEST_F(ImageLoaderTest, TheDisplayLayersFunctionsGoThroughTheMainCache)
{
    IBitmap* pBitmap = Fun_LoadUIImage("Pic\\a.tga");
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(CImageLoader::Get()->Load("Pic\\a.tga"), pBitmap);
    Fun_ReleaseUIImage(pBitmap);
    EXPECT_EQ(CImageLoader::Get()->GetRefCount("Pic\\a.tga"), 1);
}

TEST_F(ImageLoaderTest, TheSamplePacksInterfacePicturesLoad)
{
    ASSERT_TRUE(SamplePacksMade());
    ASSERT_TRUE(OpenSamplePacks(m_pEngine));
    struct Case {
        const char* szName;
        int nWidth, nHeight;
    };
    const Case cases[] = {
        {"Common\\Skin\\Window.bmp", 96, 96},
        {"Common\\Skin\\Panel.tga", 64, 64},
        {"Common\\Skin\\Note.tga", 200, 70},
        {"Common\\ScrollBar\\ScrollBar.bmp", 360, 20},
        {"Common\\Ani\\Busy.tga", 128, 32},
        {"Common\\Gallery\\Landscape.jpg", 240, 135},
        {"Common\\Button\\Up.bmp", 96, 28},
        {"Common\\Button\\Disable.bmp", 96, 28},
        {"Common\\Button\\Toggle2.bmp", 28, 28},
        {"Common\\Check.bmp", 64, 16},
        {"Common\\Radio.bmp", 64, 16},
        {"Common\\Gallery\\Tile.bmp", 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        IBitmap* pBitmap = CImageLoader::Get()->Load(c.szName);
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(pBitmap->GetWidth(), c.nWidth);
        EXPECT_EQ(pBitmap->GetHeight(), c.nHeight);
    }
    // The skin's corners are keyed out, so a colour-keyed draw leaves them see-through.
    auto* pSkin = dynamic_cast<kx::CBitmap*>(CImageLoader::Get()->Load("Common\\Skin\\Window.bmp"));
    ASSERT_NE(pSkin, nullptr);
    EXPECT_EQ(pSkin->GetRow(0)[0], COLOR_KEY_MAGENTA);
    EXPECT_NE(pSkin->GetRow(48)[48], COLOR_KEY_MAGENTA);
    EXPECT_TRUE(m_log.errors.empty());
}

}  // namespace
}  // namespace test
