// The IME calls over SDL text input: composition messages, the composition string as GBK, and
// committed text that arrives once, as characters.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ime/Ime.h"
#include "platform/win/SdlBackend.h"
#include "platform/win/WindowRecord.h"
#include "tests/platform/WinFixture.h"

namespace {

// "ni hao" in UTF-8 and in GBK.
const char kNiHaoUtf8[] = "\xe4\xbd\xa0\xe5\xa5\xbd";
const char kNiHaoGbk[] = "\xc4\xe3\xba\xc3";

// Feeds hand-made SDL events straight to the translator and inspects the window messages that come
// out, so no real input method is needed. Editing and Committed build the two kinds of event, and
// both go through Feed. The composition itself is kept outside the fixture and carries over from
// one event to the next within a test.
class ImeTest : public test::HeadlessWinTest {
protected:
    void SetUp() override
    {
        HeadlessWinTest::SetUp();
        m_hWnd = Create();
        ASSERT_NE(m_hWnd, nullptr);
    }

    std::vector<MSG> Editing(const char* szUtf8)
    {
        // The event starts zeroed and the copy stops one byte short of the field, so the text
        // stays terminated even if it is cut.
        SDL_Event ev = {};
        ev.type = SDL_TEXTEDITING;
        std::strncpy(ev.edit.text, szUtf8, sizeof(ev.edit.text) - 1);
        return Feed(ev);
    }

    std::vector<MSG> Committed(const char* szUtf8)
    {
        SDL_Event ev = {};
        ev.type = SDL_TEXTINPUT;
        std::strncpy(ev.text.text, szUtf8, sizeof(ev.text.text) - 1);
        return Feed(ev);
    }

    std::vector<MSG> Feed(const SDL_Event& ev)
    {
        Platform::TranslateSdlEvent(ev, m_hWnd, Platform::Internal::WindowEvents());
        // Taking the queue after each event ties the returned messages to that event alone.
        std::vector<MSG> out = test::TakeQueued();
        for (const MSG& m : out)
            EXPECT_EQ(m.hwnd, m_hWnd);
        return out;
    }

    // What the control base reads: a 256-byte buffer, cut at 255.
    std::string Composition(DWORD dwIndex = GCS_COMPSTR)
    {
        HIMC hIMC = ImmGetContext(m_hWnd);
        EXPECT_NE(hIMC, nullptr);
        char buffer[256];
        // The call returns a byte count and writes no terminator, so the string is built from the
        // count. A negative error code fails the check below and then reads as an empty string.
        LONG nLen = ImmGetCompositionString(hIMC, dwIndex, buffer, 255);
        EXPECT_TRUE(ImmReleaseContext(m_hWnd, hIMC));
        EXPECT_GE(nLen, 0);
        return std::string(buffer, static_cast<size_t>(nLen < 0 ? 0 : nLen));
    }

    static std::vector<UINT> Kinds(const std::vector<MSG>& msgs)
    {
        // Reducing the messages to their ids lets a test compare the whole sequence, so an extra
        // or misplaced message fails too.
        std::vector<UINT> v;
        for (const MSG& m : msgs)
            v.push_back(m.message);
        return v;
    }

    HWND m_hWnd = nullptr;
};

TEST_F(ImeTest, CompositionStartsUpdatesAndEndsWithImeMessages)
{
    EXPECT_EQ(Composition(), "");

    // The first text opens the composition, so the start message comes before the update. Later
    // text brings only an update, and empty text closes the composition.
    std::vector<MSG> first = Editing("n");
    EXPECT_EQ(Kinds(first), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(first.back().lParam, GCS_COMPSTR);
    EXPECT_EQ(Composition(), "n");

    std::vector<MSG> second = Editing("ni");
    EXPECT_EQ(Kinds(second), std::vector<UINT>{WM_IME_COMPOSITION});
    EXPECT_EQ(Composition(), "ni");
    // SDL repeats the text when only its cursor moved: nothing changed for the game.
    EXPECT_TRUE(Editing("ni").empty());

    EXPECT_EQ(Kinds(Editing("")), std::vector<UINT>{WM_IME_ENDCOMPOSITION});
    EXPECT_EQ(Composition(), "");
    EXPECT_TRUE(Editing("").empty());
}

TEST_F(ImeTest, CompositionReadsAsGbkAndNeverSplitsACharacter)
{
    Editing(kNiHaoUtf8);
    EXPECT_EQ(Composition(), kNiHaoGbk);

    HIMC hIMC = ImmGetContext(m_hWnd);
    // A null buffer with no room asks for the size: two characters of two bytes each make 4.
    EXPECT_EQ(ImmGetCompositionString(hIMC, GCS_COMPSTR, nullptr, 0), 4);
    char buffer[8] = {};
    struct Case {
        DWORD dwRoom;
        LONG nCopied;
    };
    // A count is rounded down to whole characters: room for 3 bytes yields 2, because the second
    // character needs bytes 3 and 4.
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{8, 4}}) {
        // The filler 0x55 does not occur in the expected text, so a write beyond the returned
        // count shows up.
        std::memset(buffer, 0x55, sizeof(buffer));
        EXPECT_EQ(ImmGetCompositionString(hIMC, GCS_COMPSTR, buffer, c.dwRoom), c.nCopied) << c.dwRoom;
        EXPECT_EQ(std::memcmp(buffer, kNiHaoGbk, static_cast<size_t>(c.nCopied)), 0);
        EXPECT_EQ(static_cast<unsigned char>(buffer[c.nCopied]), 0x55);  // no terminator, nothing past the count
    }
    ImmReleaseContext(m_hWnd, hIMC);
}

TEST_F(ImeTest, CommittedTextArrivesOnceAsCharactersAfterTheCompositionEnds)
{
    // Plain typing: no composition, only the character.
    std::vector<MSG> plain = Committed("a");
    EXPECT_EQ(Kinds(plain), std::vector<UINT>{WM_CHAR});

    Editing("nihao");
    std::vector<MSG> commit = Committed(kNiHaoUtf8);
    // The open composition is closed before any character arrives. The two characters then come as
    // four WM_CHAR messages, one per GBK byte, which is why the loop below starts at index 1.
    ASSERT_EQ(Kinds(commit), (std::vector<UINT>{WM_IME_ENDCOMPOSITION, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
    std::string chars;
    for (size_t i = 1; i < commit.size(); ++i)
        chars.push_back(static_cast<char>(commit[i].wParam));
    EXPECT_EQ(chars, kNiHaoGbk);
    EXPECT_EQ(Composition(), "");
    // The result string stays empty as well, since the text has already gone out as characters; a
    // window that reads both would otherwise insert it twice.
    EXPECT_EQ(Composition(GCS_RESULTSTR), "");
    // The empty editing event some systems send after a commit changes nothing.
    EXPECT_TRUE(Editing("").empty());
}

TEST_F(ImeTest, ContextsAndListsAnswerAsWithoutAnOpenComposition)
{
    EXPECT_TRUE(ImmIsIME(GetKeyboardLayout(0)));
    EXPECT_FALSE(ImmIsIME(nullptr));
    EXPECT_EQ(ImmGetDefaultIMEWnd(m_hWnd), nullptr);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    EXPECT_FALSE(ImmReleaseContext(m_hWnd, nullptr));

    char buffer[16];
    HIMC hIMC = ImmGetContext(m_hWnd);
    // An error is told apart from an empty composition: a null context or an index that is not
    // handled gives IMM_ERROR_GENERAL, while a valid request with nothing composed gives 0.
    EXPECT_EQ(ImmGetCompositionString(nullptr, GCS_COMPSTR, buffer, sizeof(buffer)), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetCompositionString(hIMC, 0x0001, buffer, sizeof(buffer)), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetCompositionString(hIMC, GCS_COMPSTR, buffer, sizeof(buffer)), 0);

    Editing("zhong");
    unsigned char list[256];
    // Even with a composition open, both the size query and the call with a real buffer report no
    // candidates.
    EXPECT_EQ(ImmGetCandidateList(hIMC, 0, nullptr, 0), 0u);
    EXPECT_EQ(ImmGetCandidateList(hIMC, 0, reinterpret_cast<CANDIDATELIST*>(list), sizeof(list)), 0u);
    ImmReleaseContext(m_hWnd, hIMC);

    // After a reset (the fixture's set-up resets the window system) no composition is open.
    SetUp();
    // SetUp has put a new window into m_hWnd, so the context is fetched again. The "zhong"
    // composition left open above must be gone.
    hIMC = ImmGetContext(m_hWnd);
    EXPECT_EQ(ImmGetCompositionString(hIMC, GCS_COMPSTR, nullptr, 0), 0);
}

}  // namespace
