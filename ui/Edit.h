// The text-input control: one GBK text (the caption) with a caret and a selection, edited by
// keys, typed characters and the clipboard; single-line inputs and multi-line, optionally
// wrapping, read-only panes. A byte of 0x81 or above and the byte after it are one character,
// CR LF is one unit, and a lead byte with nothing after it counts as one byte: every walk of
// the text steps by these units, so nothing ever splits one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"
#include "ui/EditScrollBar.h"
#include "ui/Signal.h"
#include "ui/WndType.h"

constexpr int EDIT_CARET_TIMER = 1001;
constexpr int EDIT_CARET_PERIOD = 500;
constexpr int EDIT_SKIN_INTS = 40;

class XEdit : public XControlBase, public ITimerHandler {
public:
    XEdit();

    int IsTransparentAt(int x, int y) override;
    void SetRect(const RECT& rc) override;
    void SetCaption(const char* szText) override;
    XCtrlType GetType() override { return XCtrlType::Edit; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnMouseWheel(int nButtons, int nMods, int16_t nDelta, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    int OnChar(int nChar) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;
    void Release() override;

    // The caret blink.
    void OnTimer(int nTimerId) override;

    // Refused (0) on an empty rectangle or a count other than 40.
    virtual int SetSkin(const int* pInts, int nCount);
    // Only letters and digits, and only below the maximum length; 1 when inserted.
    virtual int InsertChar(int nChar);
    // Bytes of the unit covering the index: 2 for a GBK pair or CR LF, 0 outside the text.
    virtual int CharSizeAt(int nIndex);

    void SetPassword(int b) { m_bPassword = b; }
    void SetReadOnly(int b) { m_bReadOnly = b; }
    void SetDigitOnly(int b) { m_bDigitOnly = b; }
    void SetMultiLine(int b) { m_bMultiLine = b; }
    void SetMaxLen(int n) { m_nMaxLen = n; }
    void SetMargin(int n) { m_nMargin = n; }
    void SetPasswordChar(char ch) { m_chPassword = ch; }
    void SetAutoWrap(int bWrap);
    void SetTextOffsetY(int n) { m_nTextOffsetY = n; }
    int GetTextOffsetY() const { return m_nTextOffsetY; }
    int GetTextHeight() const { return m_nTextHeight; }
    int GetTextWidth() const { return m_nTextWidth; }
    void SetCaret(int nIndex) { m_nCaret = nIndex; }
    int GetCaret() const { return m_nCaret; }
    void SetSelection(int a, int b);
    void ClearSelection();
    bool HasSelection();
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }
    int GetAnchor() const { return m_nAnchor; }
    void DeleteSelection();
    void SelectAll();

    // The clipboard; no key calls these. A password is never copied or cut. Copy answers
    // whether the selection reached the clipboard; Cut removes only what did.
    bool Copy();
    void Cut();
    void Paste();

    void Backspace();
    void DeleteForward();
    void InsertNewline();

    // Layout: the caret's place from its index, the text's extent, and a point to an index.
    void UpdateCaretPos();
    void UpdateTextExtent();
    // The byte index at (x, y) from the text origin; with bSetCaret the caret's place follows.
    int PosFromPoint(std::string_view text, int x, int y, bool bNearest, bool bSetCaret);
    void ScrollToCaretX();
    void ScrollToCaretY();
    void SetHScrollBar(IXEditScrollBar* pBar);
    void SetVScrollBar(IXEditScrollBar* pBar);
    void SetMinTextWidth(int n);
    void SetMinTextHeight(int n);
    // The caret on the screen; also stores its place measured on the display text.
    void GetCaretScreenPos(POINT* pPoint);
    int GetDisplayTextWidth();
    // The password character for every byte of a single-line password edit, else the text.
    std::string GetDisplayText();

    // The caret shows at once and stays for a full period.
    void ReDrawCaret();

    int GetCaretX() const { return m_nCaretX; }
    int GetCaretY() const { return m_nCaretY; }
    int GetOffsetX() const { return m_nOffsetX; }
    int GetOffsetY() const { return m_nOffsetY; }
    int GetLineHeight();
    int GetMaxLen() const { return m_nMaxLen; }
    int GetMargin() const { return m_nMargin; }
    char GetPasswordChar() const { return m_chPassword; }
    int IsPassword() const { return m_bPassword; }
    int IsReadOnly() const { return m_bReadOnly; }
    int IsDigitOnly() const { return m_bDigitOnly; }
    int IsMultiLine() const { return m_bMultiLine; }
    int IsAutoWrap() const { return m_bAutoWrap; }
    int IsCaretOn() const { return m_bCaretOn; }
    bool HasSkin() const { return m_bSkin; }
    const int* GetSkin() const { return m_Skin; }

    signal0 m_sigEnter;
    // The new text after every change.
    signal1<const char*> m_sigTextChanged;

    // How many bytes of a run fit in nRoom pixels when drawing wraps by words. On a fresh
    // line (bFresh) at least one character is taken, so a character wider than the edit
    // still moves the drawing on.
    int FitBytes(std::string_view run, int nRoom, bool bFresh);

protected:
    ~XEdit() override;

private:
    // The size inside the margins, stopping at the ends of int.
    int ClientWidth();
    int ClientHeight();
    int UnitWidth(std::string_view text, int nAt, int nSize);
    // PosFromPoint on the display text, kept on the text's character boundaries.
    int HitIndex(int x, int y, bool bNearest, bool bSetCaret);
    // After a change of the text: the caret on a boundary, its place, the signal, the extent,
    // the scrolling and the redraw.
    void ChangedTail();
    // A key's caret move, with Shift extending the selection from the anchor.
    void MoveCaretTo(int nIndex, int nMods, bool bMoves);
    int WordLeft();
    int WordRight();
    // Drag selection past the edges.
    void DragSingleLine(int x);
    void DragMultiLine(int x, int y);
    void ExtendTo(int nIndex);
    void OnHBarPos(int nPos);
    void OnVBarPos(int nPos);
    // Draws one run at the pen, splitting at CR LF and wrapping; moves the pen on.
    void DrawRun(ICanvas* pCanvas, std::string_view run, bool bSelected, POINT& ptPen, int nOriginX,
                 const RECT& rcText);
    void DrawPiece(ICanvas* pCanvas, std::string_view piece, bool bSelected, POINT& ptPen, const RECT& rcText);
    void DrawCaret(ICanvas* pCanvas, const RECT& rcClip, const RECT& rcText);

    int m_bPassword = 0;
    int m_bReadOnly = 0;
    int m_bDigitOnly = 0;
    int m_bCaretOn = 0;
    int m_bMultiLine = 0;
    int m_bAutoWrap = 0;
    int m_nCaret = 0;
    int m_nCaretX = 0;
    int m_nCaretY = 0;
    int m_nMaxLen = 255;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nAnchor = -1;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    char m_chPassword = '*';
    int m_nMargin = 2;
    int m_nLineGap = 2;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    int m_nTextOffsetY = 0;
    IXEditScrollBar* m_pHBar = nullptr;
    IXEditScrollBar* m_pVBar = nullptr;
    bool m_bSkin = false;
    int m_Skin[EDIT_SKIN_INTS] = {};
    // A blink may be left from a caret move made without the focus; no desktop is made just
    // to stop it.
    CTimer m_CaretTimer{&XDesktop::CurrentTimeAxis, this, EDIT_CARET_TIMER};
};

// The text's units, shared by every walk of the edit and by its tests.
namespace EditText {
// Bytes of the unit that starts at a boundary: CR LF and a whole GBK pair are 2.
int UnitSize(std::string_view text, int nAt);
// The start of the unit that covers the index.
int UnitStart(std::string_view text, int nIndex);
bool IsBoundary(std::string_view text, int nIndex);
}  // namespace EditText

// The window script's "edit" row.
extern const XWndType g_wndTypeEdit;
