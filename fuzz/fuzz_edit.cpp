// The edit control from arbitrary bytes: the first bytes pick its flags, size and maximum
// length, a length-prefixed block goes in as its caption and again through the clipboard, and
// every byte after that is one key, character, click, drag, wheel turn or clipboard call. After
// each step the caret, the selection and the length must still fit the text, never inside a
// GBK pair or a CR LF, and the edit is drawn.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Canvas.h"
#include "fuzz/FuzzCanvas.h"
#include "platform/win/WinApi.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/MainWnd.h"

namespace {

// Fixed widths keep the layout's arithmetic in reach of small inputs.
class CFixedFont : public ITTFont {
public:
    void Release() override {}
    bool Create(const void*, int, int, int, int) override { return true; }
    int GetHeight() override { return 10; }
    int GetTextWidth(const char* szText) override
    {
        // Six pixels a byte makes a GBK pair 12 wide, the same as GetCharWidth gives it, so whole
        // strings and single characters measure alike. A null text has width 0.
        int w = 0;
        for (const char* p = szText; p && *p; ++p)
            w += 6;
        return w;
    }
    int GetCharWidth(uint16_t wChar) override { return wChar > 0xFF ? 12 : 6; }
    void Assign(ITTFont*) override {}
};

const int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_DELETE, VK_RETURN, VK_BACK, 'A', VK_F1};

void Check(XEdit* pEdit)
{
    const std::string_view text = pEdit->GetCaption();
    const int nLen = static_cast<int>(text.size());
    if (nLen > pEdit->GetMaxLen())
        __builtin_trap();
    if (!EditText::IsBoundary(text, pEdit->GetCaret()))
        __builtin_trap();
    // Only a non-empty range is examined; HasSelection must report it too, and both of its ends
    // must lie between characters.
    if (pEdit->GetSelStart() < pEdit->GetSelEnd()) {
        if (!pEdit->HasSelection() || !EditText::IsBoundary(text, pEdit->GetSelStart()) ||
            !EditText::IsBoundary(text, pEdit->GetSelEnd()))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    ICanvas* pCanvas = fuzz::Canvas("corvane_fuzz_edit.log");
    static CFixedFont s_font;
    XDesktop* pDesktop = XDesktop::Get();
    pDesktop->SetCanvas(pCanvas);
    pDesktop->SetScreenSize(48, 32);

    const uint8_t flags = data[0];
    // Gives 4 to 63, so the edit may be narrower than one 6 px character or wider than the 48 px
    // window.
    const int nWidth = 4 + data[1] % 60;
    const int nMaxLen = 1 + data[2] % 64;
    const size_t nCaption = data[3] % 48;
    size_t at = 4;
    // The block is cut to what is left of the input. A NUL inside it ends the caption early
    // through c_str, yet the step bytes still begin after the whole block.
    const std::string strCaption(reinterpret_cast<const char*>(data + at), std::min(nCaption, size - at));
    at += strCaption.size();

    auto* pWnd = new XMainWnd;
    pWnd->SetRect(RECT{0, 0, 48, 32});
    pWnd->AttachToDesktop();
    auto* pEdit = new XEdit;
    pWnd->AddChild(pEdit);
    pEdit->SetRect(RECT{2, 2, 2 + nWidth, 30});
    pEdit->SetFont(&s_font);
    // Set ahead of the caption, because the first Check already holds the text to this maximum.
    pEdit->SetMaxLen(nMaxLen);
    pEdit->SetMultiLine(flags & 1);
    pEdit->SetAutoWrap((flags >> 1) & 1);
    pEdit->SetPassword((flags >> 2) & 1);
    pEdit->SetReadOnly((flags >> 3) & 1);
    pEdit->SetDigitOnly((flags >> 4) & 1);
    pEdit->SetTextAlign((flags >> 5) & 3);
    pEdit->SetFocus();
    pEdit->SetCaption(strCaption.c_str());
    Check(pEdit);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        SetClipboardText(strCaption.c_str());
        CloseClipboard();
    }

    for (; at < size; ++at) {
        const uint8_t b = data[at];
        // The low four bits choose the action and the high four its argument, so 0x5C asks for a
        // selection from 5 to 15.
        const int nArg = b >> 4;
        switch (b & 15) {
        case 0:
        case 1:
            // Arguments 11 to 15 start the key list again with modifier value 1: byte 0xC1 is
            // VK_RIGHT with 1 plus MOD_SHIFT.
            pEdit->OnKeyDown(kKeys[nArg % 11], nArg / 11 + (b & 1 ? MOD_SHIFT : 0));
            break;
        case 2:
            pEdit->OnChar("aZ9 \r\b\t."[nArg % 8]);
            break;
        case 3:
            // Gives 0x80 to 0xF8 in steps of 8, so the bytes of a GBK pair arrive one call at a
            // time.
            pEdit->OnChar(0x80 + nArg * 8);
            break;
        case 4:
            pEdit->OnMouseDown(MOUSE_LEFT, 0, nArg * 4, 2 + nArg * 2);
            break;
        case 5:
            // Covers x from -10 to 65 and y from -6 to 39, so a drag can leave the window on every
            // side.
            pEdit->OnMouseMove(MOUSE_LEFT, 0, nArg * 5 - 10, nArg * 3 - 6);
            break;
        case 6:
            pEdit->OnMouseUp(MOUSE_LEFT, 0, 0, 0);
            break;
        case 7:
            pEdit->OnMouseWheel(0, 0, static_cast<int16_t>(nArg - 8), 10, 10);
            break;
        case 8:
            pEdit->Paste();
            break;
        case 9:
            pEdit->Cut();
            break;
        case 10:
            pEdit->Copy();
            break;
        case 11:
            pEdit->SelectAll();
            break;
        case 12:
            pEdit->SetSelection(nArg, nArg * 3);
            // The raw offsets may fall inside a pair or past the end; such a selection is dropped,
            // as the Check after the step could trap on it.
            if (!pEdit->HasSelection() || !EditText::IsBoundary(pEdit->GetCaption(), nArg) ||
                !EditText::IsBoundary(pEdit->GetCaption(), nArg * 3))
                pEdit->ClearSelection();
            break;
        case 13:
            // A prefix of up to 45 bytes, which may end in the middle of a GBK pair.
            pEdit->SetCaption(strCaption.substr(0, static_cast<size_t>(nArg) * 3).c_str());
            break;
        default:
            pDesktop->Paint(pCanvas);
            break;
        }
        Check(pEdit);
    }
    pDesktop->Paint(pCanvas);
    pWnd->Destroy();
    return 0;
}
