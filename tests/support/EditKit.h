// Edits under a window on the test desktop. Layout tests measure with a font of fixed widths
// (every byte 6 pixels, a GBK pair 12, lines 10 + 2 high) so the tables read in plain numbers;
// drawing tests use a real face.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "tests/support/FixedFont.h"
#include "tests/support/UiKit.h"
#include "ui/Edit.h"
#include "ui/MainWnd.h"

namespace test {

// The edit's flags and limits in one place, for tables of cases.
struct EditSetup {
    int bMulti = 0;
    int bWrap = 0;
    int bPassword = 0;
    int bReadOnly = 0;
    int bDigits = 0;
    int nMaxLen = 1024;
};

class EditTest : public UiTest, public has_slots {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        m_pWnd = new XMainWnd;
        m_pWnd->SetRect(RECT{0, 0, 320, 200});
        m_pWnd->AttachToDesktop();
        m_pWnd->Activate();
    }
    void TearDown() override { StopUi(); }

    // An edit of the window, focused, with the fixed font unless one is given.
    XEdit* Make(const EditSetup& s, RECT rc = RECT{10, 10, 110, 34}, ITTFont* pFont = nullptr)
    {
        auto* pEdit = new XEdit;
        m_pWnd->AddChild(pEdit);
        pEdit->SetRect(rc);
        pEdit->SetFont(pFont ? pFont : &m_font);
        pEdit->SetMaxLen(s.nMaxLen);
        pEdit->SetMultiLine(s.bMulti);
        if (s.bWrap)
            pEdit->SetAutoWrap(1);
        pEdit->SetPassword(s.bPassword);
        pEdit->SetReadOnly(s.bReadOnly);
        pEdit->SetDigitOnly(s.bDigits);
        pEdit->SetFocus();
        pEdit->m_sigTextChanged.connect(this, &EditTest::OnTextChanged);
        pEdit->m_sigEnter.connect(this, &EditTest::OnEnter);
        return pEdit;
    }
    void OnTextChanged(const char* szText) { m_changes.push_back(szText); }
    void OnEnter() { ++m_nEnters; }

    // The clipboard as the platform keeps it, GBK on our side.
    void SetClipboard(const std::string& strGbk)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardText(strGbk.c_str());
        CloseClipboard();
    }
    std::string GetClipboard()
    {
        char buf[4096];
        if (!OpenClipboard(nullptr))
            return "<closed>";
        GetClipboardText(buf, sizeof(buf));
        CloseClipboard();
        return buf;
    }

    FixedFont m_font;
    XMainWnd* m_pWnd = nullptr;
    std::vector<std::string> m_changes;
    int m_nEnters = 0;
};

}  // namespace test
