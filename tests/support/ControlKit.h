// What the control tests share on top of the UI driver: a font of fixed widths, a canvas that
// writes down the texts and lines drawn on it (and passes every picture on to the real one), a
// window to hold the controls, a recording sound, and controls built from window-script text by
// their type rows with the few common keys the tests use.
#pragma once
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/NullSound.h"
#include "engine/Canvas.h"
#include "engine/ResMgr.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/FixedFont.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/UiKit.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageLoader.h"
#include "ui/Label.h"
#include "ui/LinkText.h"
#include "ui/MainWnd.h"
#include "ui/Radio.h"
#include "ui/StaticBitmap.h"
#include "ui/ToolTip.h"
#include "ui/UIHelpers.h"
#include "ui/WndType.h"

namespace test {

struct DrawnText {
    std::string strText;
    int x, y;
    uint16_t wColor;
    bool bOutline;
    uint16_t wOutline;
};
struct DrawnLine {
    int x1, y1, x2, y2;
    uint16_t wColor;
};

// Texts and lines are only written down (the fixed font has no glyphs); everything else goes
// on to the real canvas.
class RecordingCanvas final : public ICanvas {
public:
    void SetReal(ICanvas* pReal) { m_pReal = pReal; }
    int GetWidth() override { return m_pReal->GetWidth(); }
    int GetHeight() override { return m_pReal->GetHeight(); }
    void Fill(uint16_t wColor, const RECT* pRect) override { m_pReal->Fill(wColor, pRect); }
    void DrawImageRect(int x, int y, int w, int h, IBitmap* p, int sx, int sy, int f) override
    {
        m_pReal->DrawImageRect(x, y, w, h, p, sx, sy, f);
    }
    void DrawBitmapRect(int x, int y, int w, int h, IBitmap* p, int sx, int sy, int f) override
    {
        m_pReal->DrawBitmapRect(x, y, w, h, p, sx, sy, f);
    }
    void DrawPalBitmap(int x, int y, IBitmap* p, const uint16_t* pPal, int f) override
    {
        m_pReal->DrawPalBitmap(x, y, p, pPal, f);
    }
    void DrawPixel(int x, int y, uint16_t w, int m, int a) override { m_pReal->DrawPixel(x, y, w, m, a); }
    void FillRect(const RECT* pRect, uint16_t w, int m, int a) override { m_pReal->FillRect(pRect, w, m, a); }
    void DrawLine(POINT ptFrom, POINT ptTo, uint16_t w, int, int) override
    {
        lines.push_back({ptFrom.x, ptFrom.y, ptTo.x, ptTo.y, w});
    }
    void DrawHLine(int x1, int x2, int y, uint16_t w) override { lines.push_back({x1, y, x2, y, w}); }
    void DrawText(int, int, const char*, uint16_t) override {}
    void DrawTextFont(ITTFont*, int x, int y, const char* sz, uint16_t w, int) override
    {
        texts.push_back({sz, x, y, w, false, 0});
    }
    void DrawTextFontOutline(ITTFont*, int x, int y, const char* sz, uint16_t w, uint16_t o, int) override
    {
        texts.push_back({sz, x, y, w, true, o});
    }
    bool SaveToFile(const char* szPath) override { return m_pReal->SaveToFile(szPath); }
    void Release() override {}
    void ScrollContent(int dx, int dy) override { m_pReal->ScrollContent(dx, dy); }
    uint16_t GetPixel(int x, int y) override { return m_pReal->GetPixel(x, y); }
    void SetTarget(IBitmap* p) override { m_pReal->SetTarget(p); }
    IBitmap* GetTarget() override { return m_pReal->GetTarget(); }
    void DrawCanvas(int x, int y, ICanvas* p, int f) override { m_pReal->DrawCanvas(x, y, p, f); }
    void Present(HDC h, int a, int b, int x, int y, int w, int hh) override { m_pReal->Present(h, a, b, x, y, w, hh); }
    void AddDirtyRect(const RECT* p) override { m_pReal->AddDirtyRect(p); }
    void ResetDirty() override { m_pReal->ResetDirty(); }
    void SetAllDirty() override { m_pReal->SetAllDirty(); }
    bool SetClipRect(const RECT* p) override { return m_pReal->SetClipRect(p); }
    void DrawTextFontClip(ITTFont*, int x, int y, const char* sz, uint16_t w, RECT, int) override
    {
        texts.push_back({sz, x, y, w, false, 0});
    }
    void DrawTextFontOutlineClip(ITTFont*, int x, int y, const char* sz, uint16_t w, uint16_t o, RECT, int) override
    {
        texts.push_back({sz, x, y, w, true, o});
    }
    bool IsRedrawAll() override { return m_pReal->IsRedrawAll(); }
    void AddRedrawRect(const RECT* p) override { m_pReal->AddRedrawRect(p); }
    void DrawSpans(const SCanvasSpan* p, int n, int dx, int dy, uint16_t w) override
    {
        m_pReal->DrawSpans(p, n, dx, dy, w);
    }

    void Clear()
    {
        texts.clear();
        lines.clear();
    }

    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;

private:
    ICanvas* m_pReal = nullptr;
};

inline uint16_t Rgb(int r, int g, int b)
{
    return CColor16().SetRGB(r, g, b).GetWord();
}

// The type rows of these controls, as the window system's table will hold them.
inline const XWndType* const kControlRows[] = {
    &g_wndTypeButton, &g_wndTypeLabel,        &g_wndTypeRadio,   &g_wndTypeRadioGroup, &g_wndTypeCheckBox,
    &g_wndTypeStaticBitmap, &g_wndTypeLinkText, &g_wndTypeToolTip, &g_wndTypeStateButton,
};

class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        m_pDesktop->SetDefaultFont(&m_font);
        m_pDesktop->SetButtonFont(&m_font);
        m_pWnd = new XMainWnd;
        m_pWnd->SetRect(RECT{0, 0, 320, 200});
        m_pDesktop->AddChild(m_pWnd);
        m_recorder.SetReal(m_pCanvas);
        g_pUISound = &m_sounds;
        g_nUIClickSound = 0;
        m_pfnOldMakeChild = XRadioGroup::s_pfnMakeChild;
        XRadioGroup::s_pfnMakeChild = &ControlTest::MakeChild;
    }
    void TearDown() override
    {
        // The window system's own builder comes back for the tests that run after.
        XRadioGroup::s_pfnMakeChild = m_pfnOldMakeChild;
        g_pUISound = GetNullSound();
        g_nUIClickSound = 0;
        m_pDesktop->SetCanvas(m_pCanvas);
        StopUi();
    }

    // Parses window-script text; its first top-level node is answered.
    IResNode* Script(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        EXPECT_NE(m_scripts.back(), nullptr) << strText;
        if (!m_scripts.back())
            return nullptr;
        IResNode* pRoot = m_scripts.back()->GetRoot();
        return pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }

    // A stand-in for the window system's builder: the row of the node's type, the common keys
    // the tests use, then the type's own keys; added to the parent.
    static XControlBase* MakeChild(XControlBase* pParent, IResNode* pNode, int nId)
    {
        const XWndType* pRow = nullptr;
        for (const XWndType* pCandidate : kControlRows)
            if (strcasecmp(pCandidate->szName, pNode->GetType()) == 0)
                pRow = pCandidate;
        if (!pRow)
            return nullptr;
        if (pRow->pfnBuild)
            return pRow->pfnBuild(pParent, pNode, nId);
        XControlBase* pCtrl = pRow->pfnNew();
        pCtrl->SetParent(pParent);
        pCtrl->SetResObject(pNode);
        pCtrl->SetID(nId);
        if (const char* szSrc = pNode->GetString("src"))
            pCtrl->SetBackImage(CImageLoader::Get()->Load(szSrc));
        int r[4] = {};
        if (pNode->GetIntArray("rect", r, 4) == 4)
            pCtrl->SetRect(RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]});
        if (const char* szCaption = pNode->GetString("caption"))
            pCtrl->SetCaption(szCaption);
        CColor16 clr;
        if (ReadKeyColour(pNode, "forecolor", &clr))
            pCtrl->SetForeColor(clr);
        int n = 0;
        pNode->GetInt("align", &n, 0);
        pCtrl->SetTextAlign(n);
        pNode->GetInt("enabled", &n, 1);
        pCtrl->SetStyle(XS_ENABLED, n != 0);
        pCtrl->SetSoundID(pNode->GetValue("SoundID", 0));
        pCtrl->SetToolTipText(pNode->GetString("tooltips"));
        if (pRow->pfnReadKeys && !pRow->pfnReadKeys(pCtrl, pNode, nId)) {
            pCtrl->Release();
            return nullptr;
        }
        pParent->AddChild(pCtrl);
        return pCtrl;
    }
    template <class T>
    T* Make(const std::string& strEntry, int nId = 0)
    {
        IResNode* pNode = Script(strEntry);
        XControlBase* pCtrl = pNode ? MakeChild(m_pWnd, pNode, nId) : nullptr;
        auto* p = dynamic_cast<T*>(pCtrl);
        EXPECT_NE(p, nullptr) << strEntry;
        return p;
    }

    // A picture of the given pixels, row by row, in the UI pack.
    void AddPixels(const std::string& strName, int nWidth, int nHeight, const std::vector<uint16_t>& pixels)
    {
        m_fs.Add(strName, kx::WriteBmp24(pixels.data(), nWidth, nHeight, nWidth));
    }

    // Paints the desktop through the recording canvas.
    void PaintRecorded()
    {
        m_recorder.Clear();
        m_pDesktop->SetCanvas(&m_recorder);
        m_pDesktop->Paint(&m_recorder);
        m_pDesktop->SetCanvas(m_pCanvas);
    }
    // The recorded texts with that caption.
    std::vector<DrawnText> TextsOf(const std::string& strText) const
    {
        std::vector<DrawnText> found;
        for (const DrawnText& t : m_recorder.texts)
            if (t.strText == strText)
                found.push_back(t);
        return found;
    }

    FixedFont m_font{5};
    PlayedSounds m_sounds;
    XMainWnd* m_pWnd = nullptr;
    RecordingCanvas m_recorder;
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
    XChildMaker m_pfnOldMakeChild = nullptr;
};

// Writes down what a control's signals tell, in order.
struct SignalLog : public has_slots {
    void OnClick() { events.push_back("click"); }
    void OnSelect() { events.push_back("select"); }
    void OnInt(int n) { events.push_back("int" + std::to_string(n)); }
    void OnText(const char* sz) { events.push_back(std::string("text:") + (sz ? sz : "(null)")); }
    std::vector<std::string> events;
};

}  // namespace test
