// TrueType fonts: creation, GBK measuring, drawing inside the box and the clip, outlines,
// Assign between fonts, and the coverage blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/kxengine/GlyphCache.h"
#include "platform/kxengine/TTFont.h"
#include "platform/kxengine/TextRender.h"
#include "tests/support/FileRead.h"

namespace {

// Both faces are read from fixed places on the host, so a machine without them fails every
// TTFontTest in SetUp. The Latin face serves the plain measuring tests, and the CJK face the ones
// that need full-width characters.
constexpr const char* LATIN_FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* CJK_FACE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Any pixel that differs from this value counts as drawn in Touched and in the guard row checks.
// It must therefore stay different from TEXT_COLOR and OUTLINE_COLOR.
constexpr uint16_t BACKGROUND = 0x1234;
constexpr uint16_t TEXT_COLOR = 0xFFFF;
constexpr uint16_t OUTLINE_COLOR = 0xF800;

// Lets unique_ptr end a font through Release instead of delete. Release runs once, when the
// FontPtr leaves scope or is reset.
struct SFontRelease {
    void operator()(ITTFont* pFont) const { pFont->Release(); }
};
using FontPtr = std::unique_ptr<ITTFont, SFontRelease>;

using test::ReadHostFile;

// A small RGB565 target filled with one colour.
struct SBuffer {
    // The width is widened to size_t before the multiplication, so the product is not formed in
    // int.
    SBuffer(int w, int h) : nWidth(w), nHeight(h), pixels(static_cast<size_t>(w) * h, BACKGROUND) {}
    // The clip here is the whole buffer, so only the edges of the target limit the drawing.
    kx::SPixelTarget Target() { return Target(RECT{0, 0, nWidth, nHeight}); }
    // Rows follow each other without padding, so the width is passed a second time after the
    // height. The target points into pixels and is valid only while this buffer lives and the
    // vector keeps its size.
    kx::SPixelTarget Target(RECT rcClip) { return {pixels.data(), nWidth, nHeight, nWidth, rcClip}; }
    uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * nWidth + x]; }
    // The smallest rectangle holding every pixel that is no longer the background.
    RECT Touched() const
    {
        // Starts inverted so that the first changed pixel sets all four sides. If nothing changed,
        // left stays INT_MAX and right INT_MIN, and callers test left < right to notice that.
        RECT rc{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                if (At(x, y) == BACKGROUND)
                    continue;
                rc.left = std::min<LONG>(rc.left, x);
                rc.top = std::min<LONG>(rc.top, y);
                // Right and bottom are exclusive, as in a RECT. A single changed pixel at (3, 2)
                // gives {3, 2, 4, 3}.
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
        }
        return rc;
    }
    // Counts exact matches only, so glyph edge pixels blended into some in-between colour are left
    // out.
    int Count(uint16_t wColor) const
    {
        int n = 0;
        for (uint16_t w : pixels)
            n += w == wColor;
        return n;
    }

    int nWidth;
    int nHeight;
    std::vector<uint16_t> pixels;
};

class TTFontTest : public ::testing::Test {
protected:
    // The files are read once for the whole suite. The bytes are static, so they outlive the fonts
    // that the tests build on them.
    static void SetUpTestSuite()
    {
        s_latin = ReadHostFile(LATIN_FACE);
        s_cjk = ReadHostFile(CJK_FACE);
    }
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so a missing face is
        // reported by its path and not as a string of odd measurements.
        ASSERT_FALSE(s_latin.empty()) << LATIN_FACE;
        ASSERT_FALSE(s_cjk.empty()) << CJK_FACE;
    }
    // Returns the font even when Create failed, because a fatal assertion cannot be used in a
    // function that returns a value. The failure is still recorded, and the caller goes on with a
    // font that has no face.
    static FontPtr Make(const std::vector<uint8_t>& bytes, int nSize, int bOutline = 0)
    {
        FontPtr pFont(kx::NewTTFont());
        EXPECT_TRUE(pFont->Create(bytes.data(), static_cast<int>(bytes.size()), nSize, bOutline, 128));
        return pFont;
    }

    static std::vector<uint8_t> s_latin;
    static std::vector<uint8_t> s_cjk;
};

std::vector<uint8_t> TTFontTest::s_latin;
std::vector<uint8_t> TTFontTest::s_cjk;

// The characters of GBK text, walked here independently of the font.
std::vector<uint16_t> GbkChars(const std::string& s)
{
    std::vector<uint16_t> chars;
    for (size_t i = 0; i < s.size(); ++i) {
        // The cast comes first because plain char may be signed, and a byte such as 0xD6 would
        // then compare as negative.
        auto lead = static_cast<unsigned char>(s[i]);
        // A lead at the very end gets 0 as its trail, which is below 0x40, so it falls through to
        // the single-byte branch.
        auto trail = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        // D6 D0 passes both ranges and becomes 0xD6D0. In 81 20 the second byte is below 0x40, so
        // 0x81 is stored alone and the space is read as a character of its own on the next turn.
        if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE) {
            chars.push_back(static_cast<uint16_t>(lead * 256 + trail));
            // Steps over the trail byte, which would otherwise be read again as a character.
            ++i;
        } else {
            chars.push_back(lead);
        }
    }
    return chars;
}

// Each case breaks one argument: the pointer, the length, the contents or the size. The sizes 0
// and 201 lie just outside the accepted range, whose ends 1 and 200 are checked after the loop.
TEST_F(TTFontTest, CreateRefusesBadInput)
{
    const std::vector<char> garbage(4096, '\x5a');
    struct SCase {
        const char* szName;
        const void* pData;
        int nLength;
        int nSize;
    } cases[] = {
        {"null bytes", nullptr, 1000, 12},
        {"length 0", s_latin.data(), 0, 12},
        {"negative length", s_latin.data(), -5, 12},
        {"garbage bytes", garbage.data(), static_cast<int>(garbage.size()), 12},
        {"truncated face", s_latin.data(), 64, 12},
        {"size 0", s_latin.data(), static_cast<int>(s_latin.size()), 0},
        {"size 201", s_latin.data(), static_cast<int>(s_latin.size()), 201},
        {"size 300", s_latin.data(), static_cast<int>(s_latin.size()), 300},
    };
    for (const SCase& c : cases) {
        // A fresh font per case, so the zero height and width show that the refused Create left no
        // face behind rather than one from an earlier case.
        FontPtr pFont(kx::NewTTFont());
        EXPECT_FALSE(pFont->Create(c.pData, c.nLength, c.nSize, 0, 128)) << c.szName;
        EXPECT_EQ(pFont->GetHeight(), 0) << c.szName;
        EXPECT_EQ(pFont->GetTextWidth("abc"), 0) << c.szName;
    }
    FontPtr pSmallest(kx::NewTTFont());
    EXPECT_TRUE(pSmallest->Create(s_latin.data(), static_cast<int>(s_latin.size()), 1, 0, 128));
    FontPtr pLargest(kx::NewTTFont());
    EXPECT_TRUE(pLargest->Create(s_latin.data(), static_cast<int>(s_latin.size()), 200, 0, 1024));
}

// The second Create gets good bytes and only a bad size, so it is the size that gets it refused.
// Height and width must then read the same as before the call.
TEST_F(TTFontTest, RefusedCreateKeepsTheFaceItHad)
{
    FontPtr pFont = Make(s_latin, 14);
    const int nHeight = pFont->GetHeight();
    const int nWidth = pFont->GetTextWidth("Hello");
    EXPECT_FALSE(pFont->Create(s_latin.data(), static_cast<int>(s_latin.size()), 0, 0, 128));
    EXPECT_EQ(pFont->GetHeight(), nHeight);
    EXPECT_EQ(pFont->GetTextWidth("Hello"), nWidth);
}

// The two extra rows are one above and one below the glyphs. The widths must not change, so text
// laid out with the plain font keeps its positions when the outline font is used.
TEST_F(TTFontTest, OutlineFontIsTwoPixelsTallerWithTheSameWidths)
{
    for (int nSize : {9, 12, 16, 24}) {
        FontPtr pPlain = Make(s_latin, nSize);
        FontPtr pOutline = Make(s_latin, nSize, 1);
        // The face decides the exact height, so the test only holds it between one and two times
        // the size asked for.
        EXPECT_GE(pPlain->GetHeight(), nSize) << nSize;
        EXPECT_LE(pPlain->GetHeight(), 2 * nSize) << nSize;
        EXPECT_EQ(pOutline->GetHeight(), pPlain->GetHeight() + 2) << nSize;
        EXPECT_EQ(pOutline->GetTextWidth("Outlined text"), pPlain->GetTextWidth("Outlined text")) << nSize;
    }
}

// GetTextWidth must split the bytes into the same characters as GbkChars. D6 30 D6, for example,
// is three characters: a broken lead, the digit '0' and a lone lead.
TEST_F(TTFontTest, TextWidthIsTheSumOfItsCharacterWidths)
{
    const std::string texts[] = {
        "",
        "Hello, World",
        "a\tb\r\nc",
        "\xd6\xd0\xce\xc4",               // two GBK characters
        "A\xd6\xd0z\xce\xc4!",            // mixed with single bytes
        "\x81",                            // a lone lead byte at the end
        "ab\x81",
        "\x81 b",                          // a lead byte broken by a space
        "\xd6\x30\xd6",                    // broken by a digit, then lone
        "\xff\x80\x7f",                    // bytes that start no character
        "\xa1\xa1\xa3\xbf",                // GBK punctuation
    };
    // The fonts live in the array behind the braced list, which lasts for the whole loop. They
    // must be taken by reference, since a unique_ptr cannot be copied out of it.
    for (const auto& pFont : {Make(s_latin, 12), Make(s_cjk, 12), Make(s_cjk, 16, 1)}) {
        for (const std::string& text : texts) {
            int nSum = 0;
            for (uint16_t wChar : GbkChars(text))
                nSum += pFont->GetCharWidth(wChar);
            // The empty text has an empty sum, so it must measure 0.
            EXPECT_EQ(pFont->GetTextWidth(text.c_str()), nSum) << "text of " << text.size() << " bytes";
        }
    }
}

TEST_F(TTFontTest, ControlsHaveNoWidthAndBrokenBytesMeasureAsOneUnknownCharacter)
{
    FontPtr pFont = Make(s_latin, 12);
    const int nQuestion = pFont->GetCharWidth('?');
    // Were '?' to have no width, the comparisons below would also hold for a font that measures
    // broken bytes as nothing.
    ASSERT_GT(nQuestion, 0);
    for (uint16_t wChar : {uint16_t('\n'), uint16_t('\r'), uint16_t('\t'), uint16_t(0)})
        EXPECT_EQ(pFont->GetCharWidth(wChar), 0) << wChar;
    EXPECT_EQ(pFont->GetTextWidth("\r\n\t"), 0);
    // A lead byte without its trail is one unknown character; the byte after it stays itself.
    EXPECT_EQ(pFont->GetCharWidth(0x81), nQuestion);
    EXPECT_EQ(pFont->GetTextWidth("\x81"), nQuestion);
    // The literal is split because a hex escape swallows every hex digit after it, so "\x810"
    // would be one escape and not a byte followed by '0'. The digit is below 0x40, so it cannot be
    // a trail byte.
    EXPECT_EQ(pFont->GetTextWidth("\x81" "0"), nQuestion + pFont->GetCharWidth('0'));
    EXPECT_EQ(pFont->GetTextWidth("\xff"), nQuestion);
}

TEST_F(TTFontTest, GbkCharactersMeasureWithTheCjkFace)
{
    FontPtr pFont = Make(s_cjk, 16);
    // GetCharWidth takes a pair as lead * 256 + trail, here 0xD6D0, which is the form GbkChars
    // produces as well.
    const int nZhong = pFont->GetCharWidth(0xD6 * 256 + 0xD0);
    const int nWen = pFont->GetCharWidth(0xCE * 256 + 0xC4);
    // Full-width characters: much wider than the '?' an unreadable pair would give.
    EXPECT_GE(nZhong, 14);
    EXPECT_GE(nWen, 14);
    EXPECT_GT(nZhong, pFont->GetCharWidth('?'));
    EXPECT_EQ(pFont->GetTextWidth("\xd6\xd0"), nZhong);
    EXPECT_EQ(pFont->GetTextWidth("\xd6\xd0\xce\xc4"), nZhong + nWen);
    // A single byte between two pairs checks that the walk falls back into step. The literal is
    // split before 'A' because 'A' is a hex digit too.
    EXPECT_EQ(pFont->GetTextWidth("\xd6\xd0" "A\xce\xc4"), nZhong + pFont->GetCharWidth('A') + nWen);
}

TEST_F(TTFontTest, DrawnTextStaysInsideItsMeasuredBox)
{
    struct SCase {
        const char* szName;
        const std::vector<uint8_t>* pFace;
        int nSize;
        const char* szText;
    } cases[] = {
        {"latin 12", &s_latin, 12, "Hello World"},
        {"latin 20", &s_latin, 20, "Sample"},
        {"cjk 16", &s_cjk, 16, "\xd6\xd0\xce\xc4 ok"},
    };
    for (const SCase& c : cases) {
        FontPtr pFont = Make(*c.pFace, c.nSize);
        SBuffer buffer(240, 60);
        // The text starts away from the buffer's corner, so a spill to the left or above lands on
        // pixels that can be seen to change.
        const int x = 13, y = 7;
        kx::DrawFontText(pFont.get(), buffer.Target(), x, y, c.szText, TEXT_COLOR, false, 0);
        const RECT rc = buffer.Touched();
        // Has to stop the test, because the inverted rectangle of an untouched buffer would
        // satisfy the four bounds below: INT_MAX is not less than x, and INT_MIN is not beyond the
        // right side.
        ASSERT_LT(rc.left, rc.right) << c.szName << ": nothing drawn";
        EXPECT_GE(rc.left, x) << c.szName;
        EXPECT_GE(rc.top, y) << c.szName;
        EXPECT_LE(rc.right, x + pFont->GetTextWidth(c.szText)) << c.szName;
        EXPECT_LE(rc.bottom, y + pFont->GetHeight()) << c.szName;
        // Requires at least one pixel of the pure text colour, so a font that draws only faint,
        // partly covered pixels fails.
        EXPECT_GT(buffer.Count(TEXT_COLOR), 0) << c.szName << ": no fully covered pixel";
    }
}

// Checks the outline's bounds first, then the place of the glyphs inside the box. Sideways the
// outline may reach one pixel beyond the measured width, but the box has a row for it at the top
// and the bottom.
TEST_F(TTFontTest, OutlineFontDrawsItsOutlineInsideTheTallerBox)
{
    // Descenders reach the bottom of the plain box at this size, so the outline needs the room.
    const char* szText = "Hgjpqy|";
    FontPtr pPlain = Make(s_latin, 12);
    FontPtr pFont = Make(s_latin, 12, 1);
    SBuffer buffer(200, 40);
    const int x = 10, y = 5;
    kx::DrawFontText(pFont.get(), buffer.Target(), x, y, szText, TEXT_COLOR, true, OUTLINE_COLOR);
    const RECT rc = buffer.Touched();
    ASSERT_LT(rc.left, rc.right);
    // The outline may spill one pixel past the width on either side, never above or below.
    EXPECT_GE(rc.left, x - 1);
    EXPECT_LE(rc.right, x + pFont->GetTextWidth(szText) + 1);
    EXPECT_GE(rc.top, y);
    EXPECT_LE(rc.bottom, y + pFont->GetHeight());

    // The glyphs themselves sit one pixel lower than the plain font's.
    SBuffer plain(200, 40);
    SBuffer lowered(200, 40);
    kx::DrawFontText(pPlain.get(), plain.Target(), x, y, szText, TEXT_COLOR, false, 0);
    // With the outline switched off, the outline font still places its glyphs one row down.
    // Drawing it at y - 1 = 4 must therefore give the same pixels as the plain font at y = 5.
    kx::DrawFontText(pFont.get(), lowered.Target(), x, y - 1, szText, TEXT_COLOR, false, 0);
    EXPECT_EQ(plain.pixels, lowered.pixels);
}

// Draws the same word with and without the outline from a font created without one, so the outline
// is a choice of the draw call here. Both buffers use the same position and can be compared index
// by index.
TEST_F(TTFontTest, OutlineColourSurroundsTheGlyphs)
{
    FontPtr pFont = Make(s_latin, 16);
    SBuffer plain(120, 30);
    SBuffer outlined(120, 30);
    // The outline colour is passed although the flag is false, to show that the flag alone decides
    // and the colour is then ignored.
    kx::DrawFontText(pFont.get(), plain.Target(), 4, 4, "Wolf", TEXT_COLOR, false, OUTLINE_COLOR);
    kx::DrawFontText(pFont.get(), outlined.Target(), 4, 4, "Wolf", TEXT_COLOR, true, OUTLINE_COLOR);
    EXPECT_EQ(plain.Count(OUTLINE_COLOR), 0);
    ASSERT_GT(outlined.Count(OUTLINE_COLOR), 0);
    int nPlainTouched = 0, nOutlineTouched = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
        nPlainTouched += plain.pixels[i] != BACKGROUND;
        nOutlineTouched += outlined.pixels[i] != BACKGROUND;
        // Fully covered glyph pixels keep the text colour over the outline.
        if (plain.pixels[i] == TEXT_COLOR) {
            EXPECT_EQ(outlined.pixels[i], TEXT_COLOR) << i;
        }
    }
    EXPECT_GT(nOutlineTouched, nPlainTouched);
    // Every pure outline pixel lies next to a pixel the glyph itself covers.
    for (int y = 0; y < outlined.nHeight; ++y) {
        for (int x = 0; x < outlined.nWidth; ++x) {
            // Looks only at pixels holding the exact outline colour. Those mixed with the glyph
            // body or the background are passed over.
            if (outlined.At(x, y) != OUTLINE_COLOR)
                continue;
            bool bNearGlyph = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // At does no range check, so neighbours off the buffer must be skipped before
                    // it is called.
                    if (nx >= 0 && ny >= 0 && nx < plain.nWidth && ny < plain.nHeight &&
                        plain.At(nx, ny) != BACKGROUND)
                        bNearGlyph = true;
                }
            }
            EXPECT_TRUE(bNearGlyph) << x << "," << y;
        }
    }
}

// The same text is drawn once whole and once through a clip that cuts it at the left half and from
// row 10 down. Inside the clip the pixels must equal the whole drawing, so clipping may not shift
// or reshape anything.
TEST_F(TTFontTest, ClipCuttingTheTextLeavesTheOtherSideUntouched)
{
    FontPtr pFont = Make(s_latin, 16, 1);
    const char* szText = "Clipped in half";
    SBuffer whole(220, 30);
    kx::DrawFontText(pFont.get(), whole.Target(), 5, 3, szText, TEXT_COLOR, true, OUTLINE_COLOR);
    const int nMiddle = 5 + pFont->GetTextWidth(szText) / 2;
    const int nClipTop = 10;

    SBuffer left(220, 30);
    kx::DrawFontText(pFont.get(), left.Target(RECT{0, nClipTop, nMiddle, 30}), 5, 3, szText, TEXT_COLOR, true,
                     OUTLINE_COLOR);
    for (int y = 0; y < left.nHeight; ++y) {
        for (int x = 0; x < left.nWidth; ++x) {
            // The right side of the clip is exclusive: column nMiddle itself must stay background.
            // Row nClipTop belongs to the inside.
            const bool bInside = x < nMiddle && y >= nClipTop;
            EXPECT_EQ(left.At(x, y), bInside ? whole.At(x, y) : BACKGROUND) << x << "," << y;
        }
    }
    // Touched leaves left at INT_MAX when no pixel changed, so this makes sure that the loop
    // compared real drawing and not two blank areas.
    EXPECT_NE(left.Touched().left, INT_MAX);
}

// The drawn text against a plain model of it: each glyph's grown outline and then its body
// blended pixel by pixel with BlendRGB565, over a background of every shade, cut by a clip.
TEST_F(TTFontTest, DrawnTextMatchesEachGlyphBlendedPixelByPixel)
{
    struct Case {
        const std::vector<uint8_t>* pFace;
        int nSize;
        bool bOutline;
        const char* szText;
        RECT rcClip;
    };
    const Case cases[] = {
        {&s_latin, 12, true, "Wolf pack, 37 strong", RECT{0, 0, 200, 40}},
        {&s_latin, 27, true, "Mj@%", RECT{0, 0, 200, 40}},
        {&s_cjk, 16, true, "W\xd6\xd0\xce\xc4 jq", RECT{9, 5, 61, 27}},
        {&s_latin, 16, false, "Glyphs alone", RECT{0, 0, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        FontPtr pFont = Make(*c.pFace, c.nSize, c.bOutline ? 1 : 0);
        SBuffer drawn(200, 40);
        // Multiplying the index and keeping 16 of the middle bits spreads the background over many
        // colours, so a blend that is wrong only for some destinations shows up. The arithmetic is
        // unsigned, so wrapping is well defined.
        for (size_t i = 0; i < drawn.pixels.size(); ++i)
            drawn.pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        // Copied after the fill and before the drawing, so both start from the same background.
        SBuffer model = drawn;
        kx::DrawFontText(pFont.get(), drawn.Target(c.rcClip), 3, 2, c.szText, TEXT_COLOR, c.bOutline, OUTLINE_COLOR);

        // The cast relies on NewTTFont making a CTTFont. The model needs the face itself, for its
        // baseline and its glyph bitmaps.
        kx::CTTFace* pFace = static_cast<kx::CTTFont*>(pFont.get())->GetFace();
        auto blend = [&](const kx::SGlyphBitmap& bitmap, int x0, int y0, uint16_t wColor) {
            for (int y = 0; y < bitmap.nHeight; ++y) {
                for (int x = 0; x < bitmap.nWidth; ++x) {
                    const int px = x0 + x, py = y0 + y;
                    // Tested before the pixel is indexed. The clips in the table lie within 200 x
                    // 40, so this also keeps the model's writes inside its vector.
                    if (px < c.rcClip.left || px >= c.rcClip.right || py < c.rcClip.top || py >= c.rcClip.bottom)
                        continue;
                    uint16_t& d = model.pixels[static_cast<size_t>(py) * model.nWidth + px];
                    d = kx::BlendRGB565(d, wColor, bitmap.coverage[static_cast<size_t>(y) * bitmap.nWidth + x]);
                }
            }
        };
        // The pen and the baseline start from the position given to DrawFontText: x = 3, and y = 2
        // plus the face's own baseline.
        int nPen = 3;
        const int nBaseline = 2 + pFace->GetBaseline();
        for (uint16_t wChar : GbkChars(c.szText)) {
            const kx::SGlyph* pGlyph = pFace->Glyphs().Get(wChar);
            // Outline and body are blended glyph by glyph, not in two passes over the text. Where
            // neighbours overlap, a later glyph's outline goes over an earlier glyph's body, and
            // changing the order would change those pixels.
            if (c.bOutline) {
                const kx::SGlyphBitmap grown = kx::DilateGlyph(pGlyph->body);
                // nTop counts upward from the baseline while rows count downward, so it is
                // subtracted. nLeft is added to the pen.
                blend(grown, nPen + grown.nLeft, nBaseline - grown.nTop, OUTLINE_COLOR);
            }
            blend(pGlyph->body, nPen + pGlyph->body.nLeft, nBaseline - pGlyph->body.nTop, TEXT_COLOR);
            nPen += pGlyph->nAdvance;
        }
        // Differences are summed, so a bad case gives one failure with its count instead of up to
        // 8000 messages.
        int nWrong = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i)
            nWrong += drawn.pixels[i] != model.pixels[i];
        EXPECT_EQ(nWrong, 0);
    }
}

// The positions near INT_MAX and INT_MIN would overflow an int if glyph offsets were simply added
// to them. The clips that reach beyond the target must be cut to it before any pixel is written.
TEST_F(TTFontTest, DrawingNeverLeavesTheTarget)
{
    FontPtr pFont = Make(s_cjk, 24, 1);
    struct SCase {
        int x, y;
        RECT rcClip;
    } cases[] = {
        {-7, -9, RECT{-100, -100, 1000, 1000}},  // a clip larger than the target
        {50, 10, RECT{-100, -100, 1000, 1000}},  // runs off the right and the bottom
        {INT_MAX - 4, INT_MAX - 4, RECT{0, 0, 64, 32}},
        {INT_MIN + 4, INT_MIN + 4, RECT{0, 0, 64, 32}},
        {0, 0, RECT{40, 10, 20, 30}},  // an inverted clip draws nothing
    };
    for (const SCase& c : cases) {
        // A guard row on either side catches writes beyond the 64 x 32 target.
        std::vector<uint16_t> memory(64 * 34, BACKGROUND);
        // The target begins at the second row of memory. 34 rows minus its 32 leave row 0 and row
        // 33 as guards.
        kx::SPixelTarget target{memory.data() + 64, 64, 32, 64, c.rcClip};
        kx::DrawFontText(pFont.get(), target, c.x, c.y, "W\xd6\xd0\xce\xc4Wjq", TEXT_COLOR, true, OUTLINE_COLOR);
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(memory[i], BACKGROUND);
            // Counts back from the end of the vector, so it walks the guard row below the target.
            EXPECT_EQ(memory[memory.size() - 1 - i], BACKGROUND);
        }
    }
}

// The calls share one buffer, which must still hold 64 * 20 untouched pixels at the end. For the
// target with a null pixel pointer there is nothing to compare, so coming back from the call is
// the check.
TEST_F(TTFontTest, NothingDrawsWithoutAFontATextOrATarget)
{
    FontPtr pFont = Make(s_latin, 12);
    FontPtr pEmpty(kx::NewTTFont());
    SBuffer buffer(64, 20);
    kx::DrawFontText(nullptr, buffer.Target(), 2, 2, "abc", TEXT_COLOR, true, OUTLINE_COLOR);
    kx::DrawFontText(pEmpty.get(), buffer.Target(), 2, 2, "abc", TEXT_COLOR, true, OUTLINE_COLOR);
    kx::DrawFontText(pFont.get(), buffer.Target(), 2, 2, nullptr, TEXT_COLOR, true, OUTLINE_COLOR);
    kx::DrawFontText(pFont.get(), kx::SPixelTarget{nullptr, 64, 20, 64, RECT{0, 0, 64, 20}}, 2, 2, "abc",
                     TEXT_COLOR, false, 0);
    // The value after the height is 10, less than the width of 64, so the rows would overlap. Such
    // a target must be refused as a whole.
    kx::DrawFontText(pFont.get(), kx::SPixelTarget{buffer.pixels.data(), 64, 20, 10, RECT{0, 0, 64, 20}}, 2, 2,
                     "abc", TEXT_COLOR, false, 0);
    EXPECT_EQ(buffer.Count(BACKGROUND), 64 * 20);
    EXPECT_EQ(pEmpty->GetHeight(), 0);
    EXPECT_EQ(pEmpty->GetCharWidth('a'), 0);
    EXPECT_EQ(pFont->GetTextWidth(nullptr), 0);
}

TEST_F(TTFontTest, AssignedFontMeasuresAndDrawsWithTheOtherFace)
{
    FontPtr pHeld = Make(s_latin, 12);
    FontPtr pOther = Make(s_cjk, 16, 1);
    const char* szText = "A\xd6\xd0\xce\xc4";
    // The two fonts must measure differently beforehand, or equal widths after Assign would prove
    // nothing.
    ASSERT_NE(pHeld->GetTextWidth(szText), pOther->GetTextWidth(szText));

    pHeld->Assign(pOther.get());
    EXPECT_EQ(pHeld->GetHeight(), pOther->GetHeight());
    EXPECT_EQ(pHeld->GetTextWidth(szText), pOther->GetTextWidth(szText));
    SBuffer fromHeld(100, 30);
    SBuffer fromOther(100, 30);
    kx::DrawFontText(pHeld.get(), fromHeld.Target(), 3, 2, szText, TEXT_COLOR, true, OUTLINE_COLOR);
    kx::DrawFontText(pOther.get(), fromOther.Target(), 3, 2, szText, TEXT_COLOR, true, OUTLINE_COLOR);
    // Comparing whole buffers covers the face, the size and the outline offset together, which
    // equal widths alone would not.
    EXPECT_EQ(fromHeld.pixels, fromOther.pixels);

    // Assigning a font its own face, or a font never created, changes nothing.
    FontPtr pEmpty(kx::NewTTFont());
    pHeld->Assign(pHeld.get());
    pHeld->Assign(pEmpty.get());
    pHeld->Assign(nullptr);
    EXPECT_EQ(pHeld->GetTextWidth(szText), pOther->GetTextWidth(szText));
}

// After Assign several fonts depend on one face, so releasing one of them must not take it away
// from the others. Each order of release is tried with a font that took the face second-hand.
TEST_F(TTFontTest, AssignedFontsMayBeReleasedInAnyOrder)
{
    for (bool bReleaseSourceFirst : {true, false}) {
        FontPtr pHeld = Make(s_latin, 12);
        FontPtr pSource = Make(s_cjk, 14);
        FontPtr pChained(kx::NewTTFont());
        pHeld->Assign(pSource.get());
        // pChained takes the face from pHeld, which itself got it from pSource, so the chain is
        // two steps long.
        pChained->Assign(pHeld.get());
        // Measured while pSource still exists, because it may be the one released next.
        const int nWidth = pSource->GetTextWidth("\xd6\xd0 x");
        const int nHeight = pSource->GetHeight();
        (bReleaseSourceFirst ? pSource : pHeld).reset();
        ITTFont* pLeft = bReleaseSourceFirst ? pHeld.get() : pSource.get();
        for (ITTFont* pFont : {pLeft, static_cast<ITTFont*>(pChained.get())}) {
            EXPECT_EQ(pFont->GetTextWidth("\xd6\xd0 x"), nWidth);
            EXPECT_EQ(pFont->GetHeight(), nHeight);
            SBuffer buffer(64, 24);
            kx::DrawFontText(pFont, buffer.Target(), 1, 1, "\xd6\xd0 x", TEXT_COLOR, true, OUTLINE_COLOR);
            // Fewer than 64 * 24 background pixels means that something was drawn, so the glyphs
            // are still usable after the release.
            EXPECT_LT(buffer.Count(BACKGROUND), 64 * 24);
        }
    }
}

// Needs no font file, so it stands outside the fixture. Each channel moves on its own by its
// difference times coverage / 255. At half coverage, white over black gives 15, 31 and 15, packed
// as 0x7800 + 0x03E0 + 0x000F = 0x7BEF.
TEST(TTFontBlend, MatchesTheCoverageFormulaPerChannel)
{
    struct SCase {
        uint16_t wDst, wSrc;
        unsigned nCoverage;
        uint16_t wExpected;
    } cases[] = {
        {0x1234, 0xFFFF, 0, 0x1234},
        {0x1234, 0xABCD, 255, 0xABCD},
        {0x0000, 0xFFFF, 128, 0x7BEF},  // 31*128/255 = 15, 63*128/255 = 31
        {0xFFFF, 0x0000, 128, 0x8410},  // 31 - 15 = 16, 63 - 31 = 32: truncated toward zero
        {0xF800, 0x001F, 64, 0xC007},   // red 31 - 1984/255 = 24, blue 0 + 1984/255 = 7
        {0x07E0, 0x07E0, 77, 0x07E0},   // equal colours stay
    };
    for (const SCase& c : cases)
        EXPECT_EQ(kx::BlendRGB565(c.wDst, c.wSrc, c.nCoverage), c.wExpected)
            << std::hex << c.wDst << " " << c.wSrc << " " << std::dec << c.nCoverage;
}

// NextGbkChar moves the pointer by itself, so one p runs through the loop. 0x81 is broken by the
// space, 0x80 is below the lead range and leaves 0xD6 alone, and that last lead meets the
// terminator and stands by itself.
TEST(TTFontGbk, WalksPairsSingleBytesAndBrokenLeads)
{
    const char* szText = "a\xd6\xd0\x81 \xfe\xfe\x80\xd6";
    const uint16_t expected[] = {'a', 0xD6D0, 0x81, ' ', 0xFEFE, 0x80, 0xD6, 0};
    const char* p = szText;
    for (uint16_t wExpected : expected)
        EXPECT_EQ(kx::NextGbkChar(p), wExpected);
    // A second call at the end must give 0 again, which shows that the pointer was not moved past
    // the terminator.
    EXPECT_EQ(kx::NextGbkChar(p), 0);
}

}  // namespace
