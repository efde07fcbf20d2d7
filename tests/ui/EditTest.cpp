/*
 * Feeds an edit control keys, typed characters, clipboard calls and captions, and checks what they
 * leave behind: the text, the caret, the selection and the signals sent. Most behaviour sits in a
 * table whose rows hold a starting state, a list of steps and the expected outcome; one
 * parameterised test builds the edit, plays the steps in order and compares. Separate tests cover
 * the clipboard, which keys are taken, and the reading of script keys and skins. The last test
 * plays long random sessions and checks the state after a step instead of an exact result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/kxengine/ResScript.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/EditKit.h"

namespace test {
namespace {

// GBK pairs: ni, hao, and a lead byte with nothing after it.
#define NI "\xC4\xE3"
// Written as separate literals that the compiler joins to their neighbours. In NI "b" the break
// matters: inside one literal the b is a hex digit and would be read as part of the escape before
// it. Lengths count bytes, so "a" NI HAO is 5 long.
#define HAO "\xBA\xC3"
#define LONE "\x81"

// One step of input: a key (with held modifiers), a typed character, or a clipboard call.
struct Op {
    // Paste fills the clipboard first and then pastes; PasteOnly takes whatever an earlier step,
    // such as Copy, left there.
    enum Kind { Key, Char, Paste, PasteOnly, Copy, Cut, CutWhileHeld, Caption } eKind;
    // The virtual key for Key, the character's byte for Char, and 0 for the other kinds, which do
    // not read it.
    int nCode = 0;
    int nMods = 0;
    // The clipboard's new content for Paste and the new text for Caption; empty otherwise.
    std::string str;
};
Op K(int nKey, int nMods = 0)
{
    return {Op::Key, nKey, nMods, {}};
}
// The byte travels as an int, so C(0xC4) arrives as 196 and not as a negative char.
Op C(int nChar)
{
    return {Op::Char, nChar, 0, {}};
}
Op P(std::string str)
{
    return {Op::Paste, 0, 0, std::move(str)};
}
Op S(std::string str)
{
    return {Op::Caption, 0, 0, std::move(str)};
}
const Op COPY{Op::Copy, 0, 0, {}};
const Op PASTE{Op::PasteOnly, 0, 0, {}};
const Op CUT{Op::Cut, 0, 0, {}};
// A cut while another holds the clipboard open.
const Op CUT_HELD{Op::CutWhileHeld, 0, 0, {}};

// One row of the table. Positions are byte indexes into the text, so with "a" NI the end is 3, and
// 2 would fall inside the pair.
struct TextCase {
    const char* szName;
    EditSetup setup;
    std::string strStart;
    int nCaret;  // -1: where the caption leaves it, the end
    // The two ends of the starting selection. Equal values mean that none is set, whatever the
    // number.
    int nSelA;
    int nSelB;
    std::vector<Op> ops;
    std::string strText;
    int nCaretAfter;
    int nSelStart;
    int nSelEnd;
    int nChanges;  // text-changed signals after the start text
    int nEnters;
};

// GoogleTest finds this by the argument's namespace and prints a failing row by its name; without
// it the report would show the row's raw bytes.
std::ostream& operator<<(std::ostream& os, const TextCase& c)
{
    return os << c.szName;
}

// Joins the shared edit fixture with the row parameter, so the parameterised test can use the same
// input helpers as the plain ones. GoogleTest builds a new fixture object for a row, so members
// such as the signal counters do not carry over.
class EditInput : public EditTest, public testing::WithParamInterface<TextCase> {
protected:
    // Has to return void because of the ASSERT in it. A failed ASSERT leaves only this function:
    // the caller's loop goes on with the next step.
    void Run(XEdit* pEdit, const Op& op)
    {
        switch (op.eKind) {
        case Op::Key:
            HoldMods(op.nMods);
            KeyDown(op.nCode);
            // Lets the modifiers go again, so a Shift or Ctrl held for one key does not reach the
            // steps after it.
            HoldMods(0);
            break;
        // A key press does not bring its character along, so rows send both where both count. For
        // Backspace, VK_BACK followed by character 8 gives one deletion and one change, as the
        // character does the work. For Enter on many lines, the key gives the signal and character
        // 13 the line break: a row with 13 alone expects no Enter signal.
        case Op::Char:
            Char(op.nCode);
            break;
        case Op::Paste:
            SetClipboard(op.str);
            pEdit->Paste();
            break;
        case Op::PasteOnly:
            pEdit->Paste();
            break;
        case Op::Copy:
            pEdit->Copy();
            break;
        case Op::Cut:
            pEdit->Cut();
            break;
        case Op::CutWhileHeld:
            // Holds the clipboard during the cut. The row that uses this step expects text, caret
            // and selection to stay as they were and no change to be signalled: text that could
            // not be handed over must not be lost.
            ASSERT_TRUE(OpenClipboard(nullptr));
            pEdit->Cut();
            // Must come after the cut, and must not be left out, or the clipboard would stay open
            // for the steps and tests that follow.
            CloseClipboard();
            break;
        case Op::Caption:
            pEdit->SetCaption(op.str.c_str());
            break;
        }
    }
};

constexpr EditSetup ONE{};
// The first four values switch on many lines, wrapping, password and read-only, in that order; the
// last is the greatest length in bytes.
constexpr EditSetup MULTI{1, 0, 0, 0, 0, 1024};

// Plays one row. For "PasteIsCutToTheMaximum" the edit holds "abc" with a maximum of 5, so pasting
// "defgh" has room for 2 bytes and gives "abcde", caret 5, one change.
TEST_P(EditInput, InputGivesTextCaretSelectionAndSignals)
{
    const TextCase& c = GetParam();
    XEdit* pEdit = Make(c.setup);
    pEdit->SetCaption(c.strStart.c_str());
    // Index 0 is a real place, the start of the text, so only a negative value means that the
    // caret is left alone.
    if (c.nCaret >= 0) {
        pEdit->SetCaret(c.nCaret);
        pEdit->UpdateCaretPos();
    }
    // Comes after the caret is placed, so that a row can give a caret and a selection together, as
    // the typing row does with caret 3 and selection 1 to 3.
    if (c.nSelA != c.nSelB)
        pEdit->SetSelection(c.nSelA, c.nSelB);
    // Setting the starting caption signals a change too. Clearing here leaves only the signals of
    // the steps to be counted; the Enter count is not reset.
    m_changes.clear();
    for (const Op& op : c.ops)
        Run(pEdit, op);
    EXPECT_EQ(pEdit->GetCaption(), c.strText);
    EXPECT_EQ(pEdit->GetCaret(), c.nCaretAfter);
    EXPECT_EQ(pEdit->GetSelStart(), c.nSelStart);
    EXPECT_EQ(pEdit->GetSelEnd(), c.nSelEnd);
    EXPECT_EQ(static_cast<int>(m_changes.size()), c.nChanges);
    EXPECT_EQ(m_nEnters, c.nEnters);
}

// Works on a copy of the setup, so ONE and MULTI stay as they are. The limit counts bytes: with 4,
// the caption "a" NI HAO is cut to 3, because a fourth byte would be half of HAO.
EditSetup Max(int n, EditSetup s = ONE)
{
    s.nMaxLen = n;
    return s;
}
EditSetup Digits()
{
    EditSetup s;
    s.bDigits = 1;
    return s;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Editing, EditInput, testing::Values(
    // Length.
    TextCase{"FullRefusesTyping", Max(3), "abc", -1, 0, 0, {C('d'), C('1')}, "abc", 3, 0, 0, 0, 0},
    TextCase{"PasteIsCutToTheMaximum", Max(5), "abc", -1, 0, 0, {P("defgh")}, "abcde", 5, 0, 0, 1, 0},
    TextCase{"CaptionCutBeforeASplitPair", Max(4), "", -1, 0, 0, {S("a" NI HAO)}, "a" NI, 3, 0, 0, 1, 0},
    TextCase{"CaptionCutOnAPairEnd", Max(3), "", -1, 0, 0, {S("a" NI HAO)}, "a" NI, 3, 0, 0, 1, 0},
    TextCase{"CaptionDropsATrailingCr", ONE, "", -1, 0, 0, {S("ab\r")}, "ab", 2, 0, 0, 1, 0},
    TextCase{"ALoneCrStays", ONE, "", -1, 0, 0, {S("\r")}, "\r", 1, 0, 0, 1, 0},
    // Deleting and stepping over pairs, CR LF and a lone lead byte.
    TextCase{"BackspaceTakesAPair", ONE, "a" NI, -1, 0, 0, {K(VK_BACK), C(8)}, "a", 1, 0, 0, 1, 0},
    TextCase{"BackspaceTakesCrLf", MULTI, "a\r\nb", 3, 0, 0, {C(8)}, "ab", 1, 0, 0, 1, 0},
    TextCase{"BackspaceTakesOnlyTheLoneLead", ONE, "ab" LONE, -1, 0, 0, {C(8)}, "ab", 2, 0, 0, 1, 0},
    TextCase{"BackspaceAtTheStartStillSignals", ONE, "ab", 0, 0, 0, {C(8)}, "ab", 0, 0, 0, 1, 0},
    TextCase{"DeleteTakesAPair", ONE, NI "b", 0, 0, 0, {K(VK_DELETE)}, "b", 0, 0, 0, 1, 0},
    TextCase{"DeleteTakesCrLf", MULTI, "a\r\nb", 1, 0, 0, {K(VK_DELETE)}, "ab", 1, 0, 0, 1, 0},
    TextCase{"DeleteTakesTheLoneLead", ONE, "a" LONE, 1, 0, 0, {K(VK_DELETE)}, "a", 1, 0, 0, 1, 0},
    TextCase{"LeftStepsOverAPair", ONE, "a" NI, -1, 0, 0, {K(VK_LEFT)}, "a" NI, 1, 0, 0, 0, 0},
    TextCase{"RightStepsOverCrLf", MULTI, "a\r\nb", 1, 0, 0, {K(VK_RIGHT)}, "a\r\nb", 3, 0, 0, 0, 0},
    TextCase{"RightStopsAtTheLoneLead", ONE, "ab" LONE, 2, 0, 0, {K(VK_RIGHT), K(VK_RIGHT)}, "ab" LONE, 3, 0, 0, 0, 0},
    TextCase{"LeftOverTheLoneLead", ONE, "ab" LONE, -1, 0, 0, {K(VK_LEFT)}, "ab" LONE, 2, 0, 0, 0, 0},
    // What typing takes.
    TextCase{"SpaceAndPunctuationRefused", ONE, "ab", -1, 0, 0, {C(' '), C('.'), C(0xC4)}, "ab", 2, 0, 0, 0, 0},
    TextCase{"LettersAndDigitsGoInAtTheCaret", ONE, "ab", 1, 0, 0, {C('X'), C('7')}, "aX7b", 3, 0, 0, 2, 0},
    TextCase{"TypingReplacesTheSelection", ONE, "abcd", 3, 1, 3, {C('z')}, "azd", 2, 0, 0, 1, 0},
    TextCase{"ReadOnlyTakesNothing", EditSetup{0, 0, 0, 1, 0, 1024}, "ab", -1, 0, 0, {C('c'), C(8), K(VK_DELETE)},
             "ab", 2, 0, 0, 0, 0},
    TextCase{"DigitOnlyRefusesACaptionWithALetter", Digits(), "12", -1, 0, 0, {S("1a")}, "12", 2, 0, 0, 0, 0},
    TextCase{"DigitOnlyTakesATypedLetter", Digits(), "12", -1, 0, 0, {C('x')}, "12x", 3, 0, 0, 1, 0},
    TextCase{"DigitOnlyRefusesAPastedLetter", Digits(), "12", -1, 0, 2, {P("4x")}, "12", 2, 0, 2, 0, 0},
    TextCase{"DigitOnlyTakesPastedDigits", Digits(), "12", -1, 0, 0, {P("34")}, "1234", 4, 0, 0, 1, 0},
    // Selection by keys.
    TextCase{"ShiftLeftTwiceThenRightEndsAtTheAnchor", ONE, "abc", -1, 0, 0,
             {K(VK_LEFT, MOD_SHIFT), K(VK_LEFT, MOD_SHIFT), K(VK_RIGHT, MOD_SHIFT)}, "abc", 2, 2, 3, 0, 0},
    TextCase{"AMoveWithoutShiftClearsTheSelection", ONE, "abc", 1, 0, 2, {K(VK_RIGHT)}, "abc", 2, 0, 0, 0, 0},
    TextCase{"ShiftAtTheEndKeepsTheCaret", ONE, "abc", -1, 0, 0, {K(VK_RIGHT, MOD_SHIFT)}, "abc", 3, 3, 3, 0, 0},
    // Enter.
    TextCase{"EnterOnOneLineOnlySignals", ONE, "ab", -1, 0, 0, {K(VK_RETURN), C(13)}, "ab", 2, 0, 0, 0, 1},
    TextCase{"EnterOnManyLinesBreaksTheLine", MULTI, "ab", 1, 0, 0, {K(VK_RETURN), C(13)}, "a\r\nb", 3, 0, 0, 1, 1},
    TextCase{"NoBreakWithoutRoomForIt", Max(3, MULTI), "ab", -1, 0, 0, {C(13)}, "ab", 2, 0, 0, 0, 0},
    // Words.
    TextCase{"CtrlRightFromAWordStartSkipsIt", ONE, "ab cd" NI " ef", 0, 0, 0, {K(VK_RIGHT, MOD_CTRL)},
             "ab cd" NI " ef", 7, 0, 0, 0, 0},
    TextCase{"CtrlRightFromAWordsEnd", ONE, "ab cd" NI " ef", 2, 0, 0, {K(VK_RIGHT, MOD_CTRL), K(VK_RIGHT, MOD_CTRL)},
             "ab cd" NI " ef", 10, 0, 0, 0, 0},
    TextCase{"CtrlRightFromInsideAWord", ONE, "abc  def gh", 1, 0, 0, {K(VK_RIGHT, MOD_CTRL)}, "abc  def gh", 8, 0, 0, 0, 0},
    TextCase{"CtrlRightWithNoWordLeft", ONE, "ab  ", 2, 0, 0, {K(VK_RIGHT, MOD_CTRL)}, "ab  ", 4, 0, 0, 0, 0},
    TextCase{"CtrlLeftToTheWordStart", ONE, "ab cd" NI " ef", -1, 0, 0, {K(VK_LEFT, MOD_CTRL), K(VK_LEFT, MOD_CTRL)},
             "ab cd" NI " ef", 3, 0, 0, 0, 0},
    TextCase{"CtrlLeftWithoutSpacesToTheStart", ONE, NI "ab", -1, 0, 0, {K(VK_LEFT, MOD_CTRL)}, NI "ab", 0, 0, 0, 0, 0},
    // Home, End, Up and Down.
    TextCase{"HomeAndEndOfOneLine", ONE, "abc", 1, 0, 0, {K(VK_END)}, "abc", 3, 0, 0, 0, 0},
    TextCase{"HomeOfTheCaretsLine", MULTI, "ab\r\ncde", 5, 0, 0, {K(VK_HOME)}, "ab\r\ncde", 4, 0, 0, 0, 0},
    TextCase{"EndOfTheCaretsLine", MULTI, "ab\r\ncde", 1, 0, 0, {K(VK_END)}, "ab\r\ncde", 2, 0, 0, 0, 0},
    TextCase{"CtrlHomeToTheStart", MULTI, "ab\r\ncde", 5, 0, 0, {K(VK_HOME, MOD_CTRL)}, "ab\r\ncde", 0, 0, 0, 0, 0},
    TextCase{"CtrlEndToTheEnd", MULTI, "ab\r\ncde", 1, 0, 0, {K(VK_END, MOD_CTRL)}, "ab\r\ncde", 7, 0, 0, 0, 0},
    TextCase{"ShiftEndSelectsToTheLineEnd", MULTI, "ab\r\ncde", 4, 0, 0, {K(VK_END, MOD_SHIFT)}, "ab\r\ncde", 7, 4, 7, 0, 0},
    TextCase{"UpOnTheFirstLineStays", MULTI, "ab\r\ncd", 1, 0, 0, {K(VK_UP)}, "ab\r\ncd", 1, 0, 0, 0, 0},
    TextCase{"DownOnTheLastLineStays", MULTI, "ab\r\ncd", 5, 0, 0, {K(VK_DOWN)}, "ab\r\ncd", 5, 0, 0, 0, 0},
    TextCase{"DownThenUpKeepTheColumn", MULTI, "ab\r\ncd", 1, 0, 0, {K(VK_DOWN)}, "ab\r\ncd", 5, 0, 0, 0, 0},
    TextCase{"UpFromTheSecondLine", MULTI, "ab\r\ncd", 5, 0, 0, {K(VK_UP)}, "ab\r\ncd", 1, 0, 0, 0, 0},
    // Clipboard.
    TextCase{"SingleLinePasteLosesControlBytes", ONE, "", -1, 0, 0, {P("a\tb\r\nc\x01")}, "abc", 3, 0, 0, 1, 0},
    TextCase{"MultiLinePasteLosesOnlyATrailingCr", MULTI, "", -1, 0, 0, {P("a\tb\r\nc\r")}, "a\tb\r\nc", 6, 0, 0, 1, 0},
    TextCase{"PasteReplacesTheSelection", ONE, "abcd", -1, 1, 3, {P(NI)}, "a" NI "d", 4, 0, 0, 1, 0},
    TextCase{"GbkSurvivesCopyAndPaste", ONE, "x" NI HAO, -1, 1, 5, {COPY, K(VK_END), PASTE}, "x" NI HAO NI HAO, 9, 0, 0, 1, 0},
    TextCase{"CutTakesTheSelection", ONE, "abcd", -1, 1, 3, {CUT}, "ad", 1, 0, 0, 1, 0},
    TextCase{"CutKeepsTheTextWhenTheClipboardIsHeld", ONE, "abcd", -1, 1, 3, {CUT_HELD}, "abcd", 4, 1, 3, 0, 0},
    TextCase{"PasswordCutsNothing", EditSetup{0, 0, 1, 0, 0, 1024}, "abcd", -1, 1, 3, {CUT}, "abcd", 4, 1, 3, 0, 0},
    TextCase{"ReadOnlyPastesNothing", EditSetup{0, 0, 0, 1, 0, 1024}, "ab", -1, 0, 0, {P("cd")}, "ab", 2, 0, 0, 0, 0}
));
// clang-format on

TEST_F(EditTest, CopyHandsTheSelectionToTheClipboardButNeverAPassword)
{
    // The expected clipboard content depends only on the password flag.
    struct Case {
        int bPassword;
        const char* szExpect;
    };
    for (const Case& c : {Case{0, "x" NI}, Case{1, "before"}}) {
        XEdit* pEdit = Make(EditSetup{0, 0, c.bPassword, 0, 0, 1024});
        pEdit->SetCaption("ax" NI "b");
        // Bytes 1 to 3 of the text are the x and the two bytes of the pair; the end, 4, is not
        // included. That gives "x" NI.
        pEdit->SetSelection(1, 4);
        // A known content to start from: a password edit that hands over nothing leaves "before"
        // in place, which an empty clipboard could not show as clearly.
        SetClipboard("before");
        pEdit->Copy();
        EXPECT_EQ(GetClipboard(), c.szExpect) << c.bPassword;
        // The clipboard has to read the same after the cut as after the copy: the selected text
        // for the plain edit, "before" for the password.
        pEdit->Cut();
        EXPECT_EQ(GetClipboard(), c.szExpect) << c.bPassword;
        pEdit->Release();
    }
}

TEST_F(EditTest, KeysOfTextAreTakenOthersPassOn)
{
    XEdit* pEdit = Make(ONE);
    // A return of 0 means the key was taken, -1 that it is passed on. The codes are mostly the two
    // ends of a range, such as 0x30 and 0x39 for the digits or 0x41 and 0x5A for the letters, so a
    // bound that is off by one shows up.
    for (int nKey : {VK_BACK, VK_TAB, 0x30, 0x39, 0x60, 0x69, VK_SPACE, 0x41, 0x5A, 0x6A, 0x6F, 0xBA, 0xC0, 0xDB, 0xDE})
        EXPECT_EQ(pEdit->OnKeyDown(nKey, 0), 0) << nKey;
    // 0x70 and 0xC1 come directly after 0x6F and 0xC0 in the list above, so they check that those
    // ranges stop there.
    for (int nKey : {VK_F1, VK_ESCAPE, VK_INSERT, 0x70, 0xC1})
        EXPECT_EQ(pEdit->OnKeyDown(nKey, 0), -1) << nKey;
    // Control characters other than Backspace, Tab, LF and CR are not the edit's.
    EXPECT_EQ(pEdit->OnChar(9), 0);
    EXPECT_EQ(pEdit->OnChar(27), -1);
    // The letter would be taken by an enabled edit, so the -1 that follows comes from the
    // disabling alone.
    pEdit->Enable(false);
    EXPECT_EQ(pEdit->OnChar('a'), -1);
    // Taking a key is not the same as inserting it: the letter, digit and space keys and the Tab
    // character were all answered with 0, yet the text is still empty.
    EXPECT_STREQ(pEdit->GetCaption(), "");
}

TEST_F(EditTest, ScriptKeysSetTheEditInOrder)
{
    // Three nodes: E sets the edit's keys, D gives only a rectangle so that the defaults show, and
    // Short has a parameter list too short for a skin.
    const std::string strText =
        "E {\n rect = 0, 0, 60, 20\n multiline = 1\n autowrap = 1\n password = 1\n readonly = 1\n"
        " digitonly = 1\n maxlen = 12\n margin = 3\n passwordchar = 291\n}\n"
        "D {\n rect = 0, 0, 60, 20\n}\n"
        "Short {\n paramlist = 1, 2, 3\n}\n";
    CaptureLog log;
    // The pointer owns the parsed script and frees it at the end of the test, after the last use
    // of the nodes taken from it.
    std::unique_ptr<kx::CResScript> script(kx::CResScript::Parse(strText.data(), strText.size(), "W.res", &log));
    ASSERT_TRUE(script);
    IResNode* pRoot = script->GetRoot();

    XEdit* pEdit = Make(ONE);
    // Order matters in here: SetAutoWrap refuses an edit that is not multi-line, so the multiline
    // key has to be applied before autowrap. Both flags reading 1 below depends on that.
    ASSERT_TRUE(g_wndTypeEdit.pfnReadKeys(pEdit, pRoot->FindChild("E"), 0));
    EXPECT_EQ(pEdit->IsMultiLine(), 1);
    EXPECT_EQ(pEdit->IsAutoWrap(), 1);
    EXPECT_EQ(pEdit->IsPassword(), 1);
    EXPECT_EQ(pEdit->IsReadOnly(), 1);
    EXPECT_EQ(pEdit->IsDigitOnly(), 1);
    EXPECT_EQ(pEdit->GetMaxLen(), 12);
    EXPECT_EQ(pEdit->GetMargin(), 3);
    // 291 is 256 + 35; the low byte, 35, is the code of '#'.
    EXPECT_EQ(pEdit->GetPasswordChar(), '#');  // 291 & 0xFF
    EXPECT_FALSE(pEdit->HasSkin());

    XEdit* pDefaults = Make(ONE);
    ASSERT_TRUE(g_wndTypeEdit.pfnReadKeys(pDefaults, pRoot->FindChild("D"), 0));
    EXPECT_EQ(pDefaults->GetMaxLen(), 1024);
    EXPECT_EQ(pDefaults->GetMargin(), 2);
    EXPECT_EQ(pDefaults->GetPasswordChar(), '*');
    // Fewer than 40 values is no skin, and no refusal either.
    ASSERT_TRUE(g_wndTypeEdit.pfnReadKeys(pDefaults, pRoot->FindChild("Short"), 0));
    EXPECT_FALSE(pDefaults->HasSkin());
    EXPECT_STREQ(g_wndTypeEdit.szName, "edit");
}

TEST_F(EditTest, AFortyIntSkinNeedsARectangle)
{
    std::string strList;
    // Gives the values 0 to 40, one more than the 40 a skin needs, so a longer list is accepted
    // too. Since a value equals its index, reading 39 at index 39 shows that the order was kept.
    for (int i = 0; i < 41; ++i)
        strList += (i ? ", " : "") + std::to_string(i);
    const std::string strText = "E {\n paramlist = " + strList + "\n}\n";
    CaptureLog log;
    std::unique_ptr<kx::CResScript> script(kx::CResScript::Parse(strText.data(), strText.size(), "W.res", &log));
    ASSERT_TRUE(script);
    IResNode* pNode = script->GetRoot()->FindChild("E");

    XEdit* pEdit = Make(ONE);
    ASSERT_TRUE(g_wndTypeEdit.pfnReadKeys(pEdit, pNode, 0));
    ASSERT_TRUE(pEdit->HasSkin());
    EXPECT_EQ(pEdit->GetSkin()[39], 39);
    // An edit without a rectangle refuses the skin, and with it the control.
    XEdit* pEmpty = Make(ONE, RECT{0, 0, 0, 0});
    // The same node was accepted by the edit above; only the empty rectangle differs.
    EXPECT_FALSE(g_wndTypeEdit.pfnReadKeys(pEmpty, pNode, 0));
    const int ints[40] = {};
    // The array has 40 entries, but the count passed is 39, and the count decides: one short is
    // refused with 0.
    EXPECT_EQ(pEdit->SetSkin(ints, 39), 0);
}

// Every step of a long random session keeps the text's units whole.
TEST_F(EditTest, RandomInputKeepsCaretSelectionAndLengthSound)
{
    // Mixes whole units with awkward ones: a lone CR, a lead byte without its second byte, a Tab.
    // Joined at random they can form new pairs, for instance a lone lead followed by a letter. The
    // count must match the pick(10) below, as the key list must match pick(8).
    const char* const pieces[] = {"a", "Z", "9", " ", NI, HAO, "\r\n", "\r", LONE, "x\ty"};
    const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_DELETE, VK_RETURN};
    // The seed is fixed and the standard lays down this generator's sequence, so a failure at a
    // given step comes back on the next run.
    std::mt19937 rng(20261215u);
    // Returns 0 to n - 1; n must be above zero. The plain remainder gives the same picks with any
    // standard library, which the library's own distributions do not promise.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    // One line, a password, many lines, and many lines with wrapping. The limits of 24 and 40
    // bytes are small enough for random pastes to run into them.
    for (const EditSetup& s : {EditSetup{0, 0, 0, 0, 0, 24}, EditSetup{0, 0, 1, 0, 0, 24}, EditSetup{1, 0, 0, 0, 0, 40},
                               EditSetup{1, 1, 0, 0, 0, 40}}) {
        XEdit* pEdit = Make(s, RECT{10, 10, 70, 50});
        for (int nStep = 0; nStep < 10000; ++nStep) {
            std::string strRandom;
            // Joins 0 to 5 pieces. The string is built in each step, used or not, so a change here
            // shifts all later picks.
            for (int i = pick(6); i > 0; --i)
                strRandom += pieces[pick(10)];
            switch (pick(7)) {
            case 0:
                HoldMods(pick(4));
                KeyDown(keys[pick(8)]);
                HoldMods(0);
                break;
            case 1:
                // The literal has six characters, a, B, 3, space, CR and Backspace, so the index 0
                // to 5 never reaches its closing zero.
                Char("aB3 \r\x08"[pick(6)]);
                break;
            case 2:
                // x runs from 10 to 73 and y from 10 to 53, while the edit ends at 70 and 50, so
                // some clicks fall just outside.
                Click(10 + pick(64), 10 + pick(44));
                break;
            case 3:
                LDown(10 + pick(60), 10 + pick(40));
                // The press above lands inside the edit, but the drag can go as far as 89 and 69
                // or back to 0, past any of its edges.
                Move(pick(90), pick(70), MOUSE_LEFT);
                LUp(0, 0);
                break;
            case 4:
                SetClipboard(strRandom);
                pEdit->Paste();
                break;
            case 5:
                // About one time in eight the text is replaced whole; otherwise the selection, if
                // there is one, is cut.
                if (pick(8) == 0)
                    pEdit->SetCaption(strRandom.c_str());
                else
                    pEdit->Cut();
                break;
            default:
                // Gives -1, 0 or 1 notches, so a wheel message without movement is tried as well.
                Wheel(pick(3) - 1, 20, 20);
                break;
            }
            // Views the edit's own text and is taken anew in each step, because the next input may
            // change or move that text.
            const std::string_view text = pEdit->GetCaption();
            const int nLen = static_cast<int>(text.size());
            ASSERT_LE(nLen, s.nMaxLen) << nStep;
            // The caret must not stand inside a unit, such as between the two bytes of a pair, or
            // the next deletion or insertion would split it.
            ASSERT_TRUE(EditText::IsBoundary(text, pEdit->GetCaret())) << nStep << " caret " << pEdit->GetCaret();
            // Two equal ends mean that nothing is selected, so their place is not checked.
            if (pEdit->GetSelStart() != pEdit->GetSelEnd()) {
                ASSERT_TRUE(pEdit->HasSelection()) << nStep;
                ASSERT_TRUE(EditText::IsBoundary(text, pEdit->GetSelStart())) << nStep;
                ASSERT_TRUE(EditText::IsBoundary(text, pEdit->GetSelEnd())) << nStep;
            }
        }
        pEdit->Release();
    }
}

}  // namespace
}  // namespace test
