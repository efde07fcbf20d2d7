// The edit's text model: units, keys, typed characters, the clipboard and the script keys.
#include <algorithm>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"

namespace {

bool IsLead(char ch)
{
    // The cast matters: where char is signed, a byte such as 0x81 is negative and would never pass
    // the comparison.
    return static_cast<unsigned char>(ch) >= 0x81;
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool AllDigits(std::string_view text)
{
    // An empty text passes, so SetCaption("") can still empty a digit-only edit.
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// Keys an edit takes without acting on them, so they never reach the key table.
bool IsTextKey(int nKey)
{
    return nKey == VK_BACK || nKey == VK_TAB || (nKey >= 0x30 && nKey <= 0x39) || (nKey >= 0x60 && nKey <= 0x69) ||
           nKey == VK_SPACE || (nKey >= 0x41 && nKey <= 0x5A) || (nKey >= 0x6A && nKey <= 0x6F) ||
           (nKey >= 0xBA && nKey <= 0xC0) || (nKey >= 0xDB && nKey <= 0xDE);
}

// The largest clipboard text a paste reads; anything longer is cut by the maximum length anyway.
constexpr int PASTE_LIMIT = 1 << 20;

}  // namespace

namespace EditText {

// nAt must be the start of a unit, since the second byte of a pair can itself look like a lead
// byte. Callers with an arbitrary index go through UnitStart first. Answers 0 outside the text.
int UnitSize(std::string_view text, int nAt)
{
    const int nLen = static_cast<int>(text.size());
    if (nAt < 0 || nAt >= nLen)
        return 0;
    // A CR pairs only with an LF, a lead byte with whatever follows. Either one as the last byte
    // of the text counts as a single unit, so no walk steps past the end.
    if (nAt + 1 < nLen && (text[nAt] == '\r' ? text[nAt + 1] == '\n' : IsLead(text[nAt])))
        return 2;
    return 1;
}

// Walks from the front because a byte alone doesn't tell whether it opens or closes a pair. For
// the bytes 0x81 0x81 'a', index 1 gives 0 and index 2 gives 2. An index at or past the end gives
// the text's size.
int UnitStart(std::string_view text, int nIndex)
{
    int i = 0;
    while (i < static_cast<int>(text.size())) {
        const int n = UnitSize(text, i);
        if (i + n > nIndex)
            return i;
        i += n;
    }
    return i;
}

bool IsBoundary(std::string_view text, int nIndex)
{
    return nIndex >= 0 && nIndex <= static_cast<int>(text.size()) && UnitStart(text, nIndex) == nIndex;
}

}  // namespace EditText

XEdit::XEdit() = default;

XEdit::~XEdit() = default;

void XEdit::Release()
{
    // The timer is stopped before the base class releases the control, and only when this edit has
    // the focus and the time axis still exists.
    if (HasFocus() && GetTimeAxis())
        m_CaretTimer.Stop();
    XControlBase::Release();
}

int XEdit::IsTransparentAt(int, int)
{
    return IsEnabled() ? 0 : 1;
}

void XEdit::SetRect(const RECT& rc)
{
    XControlBase::SetRect(rc);
    UpdateTextExtent();
}

// Takes any byte index, even the second byte of a pair, and gives the size of the whole unit
// around it. Passing m_nCaret - 1 therefore measures the unit before the caret.
int XEdit::CharSizeAt(int nIndex)
{
    const std::string_view text = m_strCaption;
    if (nIndex < 0 || nIndex >= static_cast<int>(text.size()))
        return 0;
    return EditText::UnitSize(text, EditText::UnitStart(text, nIndex));
}

std::string XEdit::GetDisplayText()
{
    // One mark stands for each byte, not each character, so byte indices into the caption fit the
    // masked text too. A multi-line edit shows its text unmasked.
    if (m_bPassword && !m_bMultiLine)
        return std::string(m_strCaption.size(), m_chPassword);
    return m_strCaption;
}

void XEdit::SetSelection(int a, int b)
{
    m_nSelStart = std::min(a, b);
    m_nSelEnd = std::max(a, b);
}

void XEdit::ClearSelection()
{
    m_nSelStart = 0;
    m_nSelEnd = 0;
    // -1 means no anchor; the next Shift move then plants one at the caret.
    m_nAnchor = -1;
}

// Checks the range against the caption as it is now, so a range reaching past a shortened text
// counts as no selection and is never used to erase.
bool XEdit::HasSelection()
{
    return m_nSelStart >= 0 && m_nSelStart < m_nSelEnd && m_nSelEnd <= static_cast<int>(m_strCaption.size());
}

// Doesn't announce the change: the editing methods that call this follow it with ChangedTail.
void XEdit::DeleteSelection()
{
    if (!HasSelection())
        return;
    m_strCaption.erase(static_cast<size_t>(m_nSelStart), static_cast<size_t>(m_nSelEnd - m_nSelStart));
    // Must come before ClearSelection, which sets m_nSelStart to 0.
    m_nCaret = m_nSelStart;
    UpdateCaretPos();
    ClearSelection();
}

void XEdit::SelectAll()
{
    m_nCaret = static_cast<int>(m_strCaption.size());
    // With the anchor at the front and the caret at the end, a later Shift move shrinks the
    // selection from its end.
    m_nAnchor = 0;
    SetSelection(0, m_nCaret);
    UpdateCaretPos();
    ScrollToCaretX();
    ScrollToCaretY();
    Invalidate(nullptr);
}

void XEdit::ChangedTail()
{
    // Deleting a unit can make a lone CR meet an LF; the caret stays off the new pair.
    m_nCaret = std::clamp(m_nCaret, 0, static_cast<int>(m_strCaption.size()));
    // For example, Backspace in "\rx\n" with the caret at 2 leaves "\r\n" and the caret at 1,
    // inside the pair; this moves it to 0.
    m_nCaret = EditText::UnitStart(m_strCaption, m_nCaret);
    // An anchor left by a click would stretch a later Shift selection over text that moved.
    ClearSelection();
    UpdateCaretPos();
    // Listeners run once caret and selection fit the new text. The pointer is into the caption
    // itself and goes stale when the caption changes.
    m_sigTextChanged.emit(m_strCaption.c_str());
    UpdateTextExtent();
    ScrollToCaretX();
    ScrollToCaretY();
    Invalidate(nullptr);
}

int XEdit::InsertChar(int nChar)
{
    if (m_bReadOnly)
        return 0;
    const bool bAllowed = (nChar >= '0' && nChar <= '9') || (nChar >= 'A' && nChar <= 'Z') || (nChar >= 'a' && nChar <= 'z');
    if (!bAllowed)
        return 0;
    // Remembered here because DeleteSelection clears the selection.
    const bool bHadSelection = HasSelection();
    DeleteSelection();
    int nDone = 0;
    if (static_cast<int>(m_strCaption.size()) < m_nMaxLen) {
        m_strCaption.insert(static_cast<size_t>(m_nCaret), 1, static_cast<char>(nChar));
        ++m_nCaret;
        nDone = 1;
    }
    // If the text is still at its limit after the selection went, no character goes in, yet the
    // deletion has to be announced.
    if (nDone || bHadSelection)
        ChangedTail();
    return nDone;
}

void XEdit::InsertNewline()
{
    // The break takes two bytes: with a maximum of 10, a text of 8 bytes accepts it and one of 9
    // doesn't.
    if (m_bReadOnly || m_bDigitOnly || static_cast<int>(m_strCaption.size()) >= m_nMaxLen - 1)
        return;
    DeleteSelection();
    m_strCaption.insert(static_cast<size_t>(m_nCaret), "\r\n");
    m_nCaret += 2;
    ChangedTail();
}

void XEdit::Backspace()
{
    if (m_bReadOnly)
        return;
    if (HasSelection()) {
        DeleteSelection();
    } else if (m_nCaret > 0) {
        // With "ab\r\n" and the caret at 4, this gives 2, so bytes 2 and 3 go together and the
        // caret lands on 2.
        const int n = CharSizeAt(m_nCaret - 1);
        m_strCaption.erase(static_cast<size_t>(m_nCaret - n), static_cast<size_t>(n));
        m_nCaret -= n;
    }
    ChangedTail();
    ReDrawCaret();
}

void XEdit::DeleteForward()
{
    if (m_bReadOnly)
        return;
    if (HasSelection()) {
        DeleteSelection();
    } else if (m_nCaret < static_cast<int>(m_strCaption.size())) {
        m_strCaption.erase(static_cast<size_t>(m_nCaret), static_cast<size_t>(CharSizeAt(m_nCaret)));
    }
    ChangedTail();
}

int XEdit::OnChar(int nChar)
{
    if (!IsVisible() || !IsEnabled())
        return XControlBase::OnChar(nChar);
    if (nChar < 32) {
        switch (nChar) {
        case 8:
            Backspace();
            return 0;
        case 9:
        case 10:
            return 0;
        // Swallowed in a single-line edit. The Enter signal comes from OnKeyDown, not from here.
        case 13:
            if (m_bMultiLine)
                InsertNewline();
            return 0;
        default:
            return XControlBase::OnChar(nChar);
        }
    }
    InsertChar(nChar);
    return 0;
}

// Skips the spaces before the caret, then looks back for the space ahead of the word. In "ab cd  "
// with the caret at 7, nEnd becomes 5, the space is found at 2 and the answer is 3.
int XEdit::WordLeft()
{
    const std::string_view text = std::string_view(m_strCaption).substr(0, static_cast<size_t>(m_nCaret));
    int nEnd = static_cast<int>(text.size());
    while (nEnd > 0 && text[static_cast<size_t>(nEnd - 1)] == ' ')
        --nEnd;
    // A space is always its own unit, so the place behind it is a boundary.
    for (int i = nEnd - 1; i >= 0; --i)
        if (text[static_cast<size_t>(i)] == ' ' && EditText::IsBoundary(text, i))
            return i + 1;
    return 0;
}

int XEdit::WordRight()
{
    // The rest of this word, the spaces, then the next word: always its end.
    const std::string_view text = m_strCaption;
    const int nLen = static_cast<int>(text.size());
    // In "ab cd ef" with the caret at 1, the three loops stop at 2, 3 and 5, the end of "cd".
    int i = m_nCaret;
    auto isSpace = [&](int n) { return text[static_cast<size_t>(n)] == ' '; };
    while (i < nLen && !isSpace(i))
        i += EditText::UnitSize(text, i);
    while (i < nLen && isSpace(i))
        ++i;
    while (i < nLen && !isSpace(i))
        i += EditText::UnitSize(text, i);
    return i;
}

// bMoves is false when the caret already stands at the edge of the text: the selection is still
// updated or dropped, but the caret stays.
void XEdit::MoveCaretTo(int nIndex, int nMods, bool bMoves)
{
    // The anchor is taken before the caret moves. From caret 5, two Shift+Left steps over single
    // bytes select 4 to 5, then 3 to 5, with the anchor staying at 5.
    if (nMods & MOD_SHIFT) {
        if (m_nAnchor == -1)
            m_nAnchor = m_nCaret;
        SetSelection(bMoves ? nIndex : m_nCaret, m_nAnchor);
    } else {
        ClearSelection();
    }
    if (!bMoves)
        return;
    m_nCaret = nIndex;
    UpdateCaretPos();
    ReDrawCaret();
    ScrollToCaretX();
    ScrollToCaretY();
    Invalidate(nullptr);
}

int XEdit::OnKeyDown(int nKey, int nMods)
{
    const int nLen = static_cast<int>(m_strCaption.size());
    const int nLine = GetLineHeight();
    switch (nKey) {
    case VK_RETURN:
        m_sigEnter.emit();
        return 0;
    case VK_LEFT:
        if (m_nCaret > 0)
            MoveCaretTo((nMods & MOD_CTRL) ? WordLeft() : m_nCaret - CharSizeAt(m_nCaret - 1), nMods, true);
        else
            MoveCaretTo(m_nCaret, nMods, false);
        return 0;
    case VK_RIGHT:
        if (m_nCaret < nLen)
            MoveCaretTo((nMods & MOD_CTRL) ? WordRight() : m_nCaret + CharSizeAt(m_nCaret), nMods, true);
        else
            MoveCaretTo(m_nCaret, nMods, false);
        return 0;
    case VK_UP:
        if (m_nCaretY >= nLine)
            MoveCaretTo(HitIndex(m_nCaretX, m_nCaretY - nLine, true, true), nMods, true);
        return 0;
    case VK_DOWN:
        // With a line height of 16 and a text height of 48, Down works from 0 and 16 but not from
        // 32, the last line.
        if (m_nCaretY < m_nTextHeight - nLine)
            MoveCaretTo(HitIndex(m_nCaretX, m_nCaretY + nLine, true, true), nMods, true);
        return 0;
    case VK_HOME:
        MoveCaretTo(HitIndex(0, (nMods & MOD_CTRL) ? 0 : m_nCaretY, true, true), nMods, true);
        return 0;
    case VK_END:
        // Aims at the full text width so the hit falls at or beyond the end of the line, whichever
        // line it is.
        MoveCaretTo(HitIndex(m_nTextWidth, (nMods & MOD_CTRL) ? m_nTextHeight : m_nCaretY,
                                 true, true),
                    nMods, true);
        return 0;
    case VK_DELETE:
        DeleteForward();
        return 0;
    default:
        return IsTextKey(nKey) ? 0 : XControlBase::OnKeyDown(nKey, nMods);
    }
}

// Refuses a null text, a maximum of zero or less, and non-digits in a digit-only edit, leaving the
// old caption, caret and selection untouched.
void XEdit::SetCaption(const char* szText)
{
    if (!szText || m_nMaxLen <= 0)
        return;
    std::string text = szText;
    if (m_bDigitOnly && !AllDigits(text))
        return;
    ClearSelection();
    m_nCaret = 0;
    if (static_cast<int>(text.size()) > m_nMaxLen) {
        int nCut = m_nMaxLen;
        // Never half a pair: the last byte kept must not open one.
        const int nLast = nCut - 1;
        // With a maximum of 5 and a two-byte character at bytes 4 and 5, nLast is 4 and the cut
        // moves back to 4. A CR LF pair is left out here, as the next step drops the CR.
        if (EditText::UnitStart(text, nLast) == nLast && EditText::UnitSize(text, nLast) == 2 && IsLead(text[nLast]))
            --nCut;
        text.resize(static_cast<size_t>(nCut));
    }
    // Cutting "ab\r\n" to 3 bytes leaves "ab\r", which becomes "ab".
    if (text.size() > 1 && text.back() == '\r')
        text.pop_back();
    XControlBase::SetCaption(text.c_str());
    m_sigTextChanged.emit(m_strCaption.c_str());
    // Read after the listeners ran, so the caret fits the caption even if one of them changed it.
    m_nCaret = static_cast<int>(m_strCaption.size());
    UpdateCaretPos();
    UpdateTextExtent();
    ScrollToCaretX();
    ScrollToCaretY();
}

bool XEdit::Copy()
{
    if (m_bPassword || !HasSelection())
        return false;
    const std::string strSel = m_strCaption.substr(static_cast<size_t>(m_nSelStart),
                                                   static_cast<size_t>(m_nSelEnd - m_nSelStart));
    if (!OpenClipboard(GetDesktop()->GetHwnd()))
        return false;
    EmptyClipboard();
    // The result is held until the clipboard is closed, as it must be on every path once opened.
    // Cut relies on it before erasing anything.
    const bool bCopied = SetClipboardText(strSel.c_str()) != FALSE;
    CloseClipboard();
    return bCopied;
}

void XEdit::Cut()
{
    if (m_bPassword || m_bReadOnly || !HasSelection())
        return;
    // A clipboard held by someone else would take nothing: the text stays rather than be lost.
    if (!Copy())
        return;
    m_strCaption.erase(static_cast<size_t>(m_nSelStart), static_cast<size_t>(m_nSelEnd - m_nSelStart));
    m_nCaret = m_nSelStart;
    ClearSelection();
    ChangedTail();
}

void XEdit::Paste()
{
    if (m_bReadOnly || !IsClipboardFormatAvailable(CF_TEXT))
        return;
    if (!OpenClipboard(GetDesktop()->GetHwnd()))
        return;
    std::vector<char> buf(256);
    int n = GetClipboardText(buf.data(), static_cast<int>(buf.size()));
    // A result that fills the buffer may have been cut short, so the buffer doubles and the text
    // is read again, from 256 bytes up to PASTE_LIMIT at most.
    while (n == static_cast<int>(buf.size()) - 1 && static_cast<int>(buf.size()) < PASTE_LIMIT) {
        buf.resize(buf.size() * 2);
        n = GetClipboardText(buf.data(), static_cast<int>(buf.size()));
    }
    CloseClipboard();
    std::string strPaste(buf.data(), static_cast<size_t>(n));
    // A single-line edit loses all control bytes, so "ab\r\ncd" is pasted as "abcd".
    if (!m_bMultiLine)
        std::erase_if(strPaste, [](char ch) { return static_cast<unsigned char>(ch) < 32; });
    else if (!strPaste.empty() && strPaste.back() == '\r')
        strPaste.pop_back();
    // Built on a copy: a paste the caption refuses leaves the text, selection included, as it was.
    std::string text = m_strCaption;
    int nAt = m_nCaret;
    if (HasSelection()) {
        text.erase(static_cast<size_t>(m_nSelStart), static_cast<size_t>(m_nSelEnd - m_nSelStart));
        nAt = m_nSelStart;
    }
    nAt = std::clamp(nAt, 0, static_cast<int>(text.size()));
    text.insert(static_cast<size_t>(nAt), strPaste);
    // SetCaption applies the digit rule and the maximum length to the joined text, so an overlong
    // result loses bytes from its end.
    SetCaption(text.c_str());
    Invalidate(nullptr);
}

// ---- Script keys ----

namespace {

bool ReadEditKeys(XControlBase* pCtrl, IResNode* pNode, int)
{
    auto* pEdit = dynamic_cast<XEdit*>(pCtrl);
    if (!pEdit || !pNode)
        return false;
    // The first call passes no buffer and just compares the count. A shorter list leaves the skin
    // alone and the other keys are still read, while a skin that SetSkin refuses ends the reading.
    if (pNode->GetIntArray("paramlist", nullptr, 0) >= EDIT_SKIN_INTS) {
        int skin[EDIT_SKIN_INTS] = {};
        pNode->GetIntArray("paramlist", skin, EDIT_SKIN_INTS);
        if (!pEdit->SetSkin(skin, EDIT_SKIN_INTS))
            return false;
    }
    pEdit->SetMultiLine(pNode->GetValue("multiline", 0));
    pEdit->SetAutoWrap(pNode->GetValue("autowrap", 0));
    pEdit->SetPassword(pNode->GetValue("password", 0));
    pEdit->SetReadOnly(pNode->GetValue("readonly", 0));
    pEdit->SetDigitOnly(pNode->GetValue("digitonly", 0));
    pEdit->SetMaxLen(pNode->GetValue("maxlen", 1024));
    pEdit->SetMargin(pNode->GetValue("margin", 2));
    // 42 is '*'. The mask keeps the low byte, which is all the char can hold.
    pEdit->SetPasswordChar(static_cast<char>(pNode->GetValue("passwordchar", 42) & 0xFF));
    return true;
}

}  // namespace

const XWndType g_wndTypeEdit = WndTypeOf<XEdit>("edit", ReadEditKeys);
