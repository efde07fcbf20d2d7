/*
 * Tests XFontCreate, which hands out shared fonts through size tables for normal and outline text,
 * backed by a list of entries told apart by face, size and style. The fixture puts two font files
 * into the test file system and selects the first as the table face. The tests then follow sharing
 * and failure through pointer identity, entry and reference counts, file reads and logged lines.
 * They also check that fonts already handed out follow a change of face or size offset.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/CacheFixture.h"

namespace test {
namespace {

// Reads a real font from the build's output on the host; SetUp treats an empty result as a missing
// file.
std::vector<uint8_t> FontFile(const char* szName)
{
    return ReadHostFile(std::string(GeneratedFolder()) + "/UI/Fonts/" + szName);
}

// Fixture that leaves both faces loadable and 01.ttf selected. The tests count entries from zero,
// so the font cache must reach each of them empty.
class FontCreateTest : public CacheTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns only from that function; the macro stops
        // this one as well.
        ASSERT_NO_FATAL_FAILURE(CacheTest::SetUp());
        for (const char* szName : {"01.ttf", "02.ttf"}) {
            std::vector<uint8_t> bytes = FontFile(szName);
            ASSERT_FALSE(bytes.empty()) << "the build copies " << szName;
            m_fs.Add(std::string("Fonts\\") + szName, std::move(bytes));
        }
        m_pFonts = XFontCreate::Get();
        m_pFonts->SetFaceName("01.ttf");
    }

    XFontCreate* m_pFonts = nullptr;
};

TEST_F(FontCreateTest, TablesHoldSizesOneToNinetyNine)
{
    struct Case {
        int nSize;
        bool bMade;
    };
    // The rows sit on both sides of each limit: 0 and 100 are refused, 1 and 99 are made.
    const Case cases[] = {{-1, false}, {0, false}, {1, true}, {12, true}, {99, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        ITTFont* pNormal = m_pFonts->GetFont(c.nSize);
        ITTFont* pOutline = m_pFonts->GetOutlineFont(c.nSize);
        EXPECT_EQ(pNormal != nullptr, c.bMade);
        EXPECT_EQ(pOutline != nullptr, c.bMade);
        if (!c.bMade)
            continue;
        EXPECT_NE(pNormal, pOutline);
        EXPECT_EQ(m_pFonts->FindFontInfo(pNormal)->bOutline, 0);
        EXPECT_EQ(m_pFonts->FindFontInfo(pOutline)->bOutline, 1);
        EXPECT_EQ(m_pFonts->FindFontInfo(pNormal)->nSize, c.nSize);
    }
    // Three valid sizes, each as normal and outline, make six; a refused size adds neither an
    // entry nor a log line.
    EXPECT_EQ(m_pFonts->GetEntryCount(), 6u);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(FontCreateTest, RequestsShareOneFontPerFaceSizeAndStyle)
{
    ITTFont* pFont = m_pFonts->GetFont(12);
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(m_pFonts->GetFont(12), pFont);
    ASSERT_EQ(m_pFonts->GetEntryCount(), 1u);
    // The table asks the list once; later table hits are not requests.
    EXPECT_EQ(m_pFonts->FindFontInfo(pFont)->nRef, 1);
    EXPECT_EQ(m_pFonts->FindFontInfo(pFont)->nParam, XFontCreate::kTableParam);

    struct Case {
        const char* szWhat;
        const char* szFace;
        int nBold, nItalic, nUnderline, nOutline, nParam;
        bool bSame;
    };
    // Every row asks for size 12 and departs from the table's font in one value. Letter case and
    // the creation value do not tell fonts apart; the styles and the face do.
    const Case cases[] = {
        {"face in capitals", "01.TTF", 0, 0, 0, 0, 128, true},
        {"another creation value", "01.ttf", 0, 0, 0, 0, 1024, true},
        {"bold", "01.ttf", 1, 0, 0, 0, 128, false},
        {"italic", "01.ttf", 0, 1, 0, 0, 128, false},
        {"underline", "01.ttf", 0, 0, 1, 0, 128, false},
        {"outline", "01.ttf", 0, 0, 0, 1, 128, false},
        {"another face", "02.ttf", 0, 0, 0, 0, 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ITTFont* pOther =
            m_pFonts->FindOrCreateFont(c.szFace, 12, c.nBold, c.nItalic, c.nUnderline, c.nOutline, c.nParam);
        ASSERT_NE(pOther, nullptr);
        EXPECT_EQ(pOther == pFont, c.bSame);
    }
    // One request from the table plus the two rows marked as the same font.
    EXPECT_EQ(m_pFonts->FindFontInfo(pFont)->nRef, 3);
    // The first font plus the five rows that differ.
    EXPECT_EQ(m_pFonts->GetEntryCount(), 6u);
    // The outline table has not been asked for size 12 yet, so it has to find the entry that the
    // outline row made.
    EXPECT_EQ(m_pFonts->GetOutlineFont(12),
              m_pFonts->FindOrCreateFont("01.ttf", 12, 0, 0, 0, 1, 128));  // the outline entry above
    EXPECT_EQ(m_pFonts->FindFontInfo(nullptr), nullptr);
}

// The start makes a dozen sizes and styles of one face: each used to inflate the whole file
// from its pack again and keep a copy of its own.
TEST_F(FontCreateTest, EveryFontOfAFaceReadsItsFileOnce)
{
    // Only differences from this starting count are compared, so reads made earlier do not matter.
    const int nReads = m_fs.GetReadCount();
    ITTFont* pFirst = m_pFonts->GetFont(12);
    ASSERT_NE(pFirst, nullptr);
    // Loading one file may take several reads, so the cost is measured rather than taken to be
    // one.
    const int nOneFile = m_fs.GetReadCount() - nReads;
    ASSERT_GT(nOneFile, 0);
    for (int nSize : {9, 14, 20}) {
        EXPECT_NE(m_pFonts->GetFont(nSize), nullptr);
        EXPECT_NE(m_pFonts->GetOutlineFont(nSize), nullptr);
    }
    ITTFont* pBold = m_pFonts->FindOrCreateFont("01.TTF", 12, 1, 0, 0, 0, 128);
    ASSERT_NE(pBold, nullptr);
    // Six more sizes and styles and a bold font, its face spelled in capitals, have added no read.
    EXPECT_EQ(m_fs.GetReadCount() - nReads, nOneFile);
    EXPECT_EQ(m_pFonts->FindFontInfo(pBold)->pBytes, m_pFonts->FindFontInfo(pFirst)->pBytes);

    ITTFont* pOther = m_pFonts->FindOrCreateFont("02.ttf", 12, 0, 0, 0, 0, 128);
    ASSERT_NE(pOther, nullptr);
    EXPECT_GT(m_fs.GetReadCount() - nReads, nOneFile) << "another face reads its own file";
    EXPECT_NE(m_pFonts->FindFontInfo(pOther)->pBytes, m_pFonts->FindFontInfo(pFirst)->pBytes);
}

// Faces used to be cut to 15 characters, so a longer one never matched its own entry and every
// request made another font; two faces alike in their first 15 characters were also confused.
TEST_F(FontCreateTest, LongFacesAreKeptAndComparedWhole)
{
    const std::string strLong = "A-rather-long-face-name-one.ttf";
    const std::string strTwin = "A-rather-long-face-name-two.ttf";
    // The names agree in their first 24 characters, "A-rather-long-face-name-", so a comparison
    // that stops earlier would take them for one face.
    m_fs.Add("Fonts\\" + strLong, FontFile("01.ttf"));
    m_fs.Add("Fonts\\" + strTwin, FontFile("02.ttf"));
    ITTFont* pLong = m_pFonts->FindOrCreateFont(strLong.c_str(), 14, 0, 0, 0, 0, 128);
    ASSERT_NE(pLong, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_pFonts->FindOrCreateFont(strLong.c_str(), 14, 0, 0, 0, 0, 128), pLong);
    EXPECT_EQ(m_pFonts->GetEntryCount(), 1u);
    EXPECT_EQ(m_pFonts->FindFontInfo(pLong)->strFace, strLong);
    // The first request and the three in the loop each count, although they return one object.
    EXPECT_EQ(m_pFonts->FindFontInfo(pLong)->nRef, 4);

    ITTFont* pTwin = m_pFonts->FindOrCreateFont(strTwin.c_str(), 14, 0, 0, 0, 0, 128);
    ASSERT_NE(pTwin, nullptr);
    EXPECT_NE(pTwin, pLong);
    EXPECT_EQ(m_pFonts->GetEntryCount(), 2u);
}

TEST_F(FontCreateTest, EachFailureWritesItsLineEveryTimeAndKeepsNothing)
{
    // These bytes can be found and read but are no font, so the failure comes only when the font
    // is created.
    m_fs.Add("Fonts\\Garbage.ttf", std::vector<uint8_t>(200, 7));
    struct Case {
        std::string strFace;
        std::string strLine;
    };
    // Each row gets one step further before it fails: finding, opening, reading, creating.
    const Case cases[] = {
        {"Missing.ttf", "XFontCreate::_createFont : can not get file[Fonts\\Missing.ttf]"},
        {std::string(kRefuseOpenPrefix) + "x.ttf", "XFontCreate::_createFont : can not open file[Fonts\\RefuseOpen\\x.ttf]"},
        {std::string(kShortReadPrefix) + "x.ttf", "XFontCreate::_createFont : read file error[Fonts\\ShortRead\\x.ttf]"},
        {"Garbage.ttf", "XFontCreate::_createFont : ITTFont::Create() fail![Fonts\\Garbage.ttf]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strFace);
        m_log.errors.clear();
        // The second request must fail and log like the first, which shows that a failure is not
        // remembered.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(m_pFonts->FindOrCreateFont(c.strFace.c_str(), 12, 0, 0, 0, 0, 128), nullptr);
        EXPECT_EQ(m_log.errors, (std::vector<std::string>{c.strLine, c.strLine}));
    }
    EXPECT_EQ(m_pFonts->GetEntryCount(), 0u);
    // The short read and the garbage fail after their file was opened, so this catches a handle
    // left open on those paths.
    EXPECT_EQ(m_fs.GetOpenCount(), 0);

    // Without its file the table's font is asked for again, and logged again, each time.
    m_log.errors.clear();
    // No font of 01.ttf has been made in this test, so no bytes loaded earlier can stand in for
    // the removed file.
    m_fs.Remove("Fonts\\01.ttf");
    EXPECT_EQ(m_pFonts->GetFont(12), nullptr);
    EXPECT_EQ(m_pFonts->GetFont(12), nullptr);
    EXPECT_EQ(CountErrors("XFontCreate::_createFont : can not get file[Fonts\\01.ttf]"), 2);
    // Once the file is back the next request succeeds, so the earlier failures left the slot
    // usable.
    m_fs.Add("Fonts\\01.ttf", FontFile("01.ttf"));
    EXPECT_NE(m_pFonts->GetFont(12), nullptr);
}

TEST_F(FontCreateTest, ANewFaceIsTakenOnByTheFontsAlreadyHandedOut)
{
    // Before any font is made the face is only stored.
    m_pFonts->SetFaceName("02.ttf");
    EXPECT_EQ(m_pFonts->GetEntryCount(), 0u);
    m_pFonts->SetFaceName("01.ttf");

    const char* szText = "Corvane 0123";
    ITTFont* pHeld = m_pFonts->GetFont(16);
    ITTFont* pHeldOutline = m_pFonts->GetOutlineFont(16);
    ASSERT_NE(pHeld, nullptr);
    ASSERT_NE(pHeldOutline, nullptr);
    // Must be measured before the change, since the same object answers for the new face
    // afterwards.
    const int nOldWidth = pHeld->GetTextWidth(szText);

    m_pFonts->SetFaceName("02.ttf");
    EXPECT_STREQ(m_pFonts->GetFaceName(), "02.ttf");
    // The holders keep their objects, which now draw the new face.
    EXPECT_EQ(m_pFonts->GetFont(16), pHeld);
    EXPECT_EQ(m_pFonts->GetOutlineFont(16), pHeldOutline);
    ITTFont* pNewFace = m_pFonts->FindOrCreateFont("02.ttf", 16, 0, 0, 0, 0, 128);
    ASSERT_NE(pNewFace, nullptr);
    EXPECT_NE(pNewFace, pHeld);
    EXPECT_EQ(pHeld->GetTextWidth(szText), pNewFace->GetTextWidth(szText));
    EXPECT_NE(pHeld->GetTextWidth(szText), nOldWidth);
    // There were two entries before the change; normal and outline of size 16 for the second face
    // make four.
    EXPECT_EQ(m_pFonts->GetEntryCount(), 4u);

    // A size offset hands each slot the font of its size plus the offset.
    const int nWidth16 = pHeld->GetTextWidth(szText);
    // The slot for size 16 now draws at 16 + 8 = 24, through the object already held.
    m_pFonts->SetSizeOffset(8);
    EXPECT_GT(pHeld->GetTextWidth(szText), nWidth16);
    EXPECT_EQ(pHeld->GetTextWidth(szText), m_pFonts->FindOrCreateFont("02.ttf", 24, 0, 0, 0, 0, 128)->GetTextWidth(szText));
    // An offset past every size a font can have leaves the slots as they were.
    const int nWidth24 = pHeld->GetTextWidth(szText);
    m_log.errors.clear();
    // 16 - 40 is -24, below the smallest size, so the held font keeps the width it had at 24.
    m_pFonts->SetSizeOffset(-40);
    EXPECT_EQ(pHeld->GetTextWidth(szText), nWidth24);
}

TEST_F(FontCreateTest, ClearReleasesEveryFontAndEmptiesTheTables)
{
    ITTFont* pFont = m_pFonts->GetFont(12);
    ASSERT_NE(pFont, nullptr);
    m_pFonts->SetFaceName("02.ttf");
    m_pFonts->Clear();
    EXPECT_EQ(m_pFonts->GetEntryCount(), 0u);
    // This has to come before the next GetFont: a new font could be given the released one's
    // address and the lookup would then find it.
    EXPECT_EQ(m_pFonts->FindFontInfo(pFont), nullptr);
    // A table slot that held a released font is empty again, not a dangling font.
    ITTFont* pAgain = m_pFonts->GetFont(12);
    ASSERT_NE(pAgain, nullptr);
    // The chosen face outlives Clear; only the fonts are gone.
    EXPECT_STREQ(m_pFonts->FindFontInfo(pAgain)->strFace.c_str(), "02.ttf");
    EXPECT_GT(pAgain->GetHeight(), 0);
}

}  // namespace
}  // namespace test
