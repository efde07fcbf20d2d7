// The game's tooltip: rich text laid out by an embedded page view inside a frame from the
// window script, with dashed rules that may carry a title. Windows 20, 21 and 22 are three of
// them: 20 is the one every control shares, 21 and 22 show the equipped goods beside it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ToolTip.h"

class XHtmlView;

// The markup lines the rich-text writers give a meaning beyond the parser's.
class CRichTextWriter {
public:
    // A line "{title}" or "{title|rest}" (its first "}" its last character) is a titled rule;
    // the rest does not change the drawing. False for any other line.
    static bool ParseTitle(std::string_view line, std::string& strTitle);
};

class CToolTipWnd : public XToolTip {
public:
    static constexpr int FRAME_ID = 0;
    // The width a plain text wraps at in English; Chinese texts do not wrap.
    static constexpr int PLAIN_WRAP_WIDTH = 400;
    // Between the window's edge and its text, left and top; the right and bottom keep less.
    static constexpr int TEXT_INSET = 15;
    static constexpr int BORDER_SIZE = 25;
    // The comparison windows stand this far right of the main one.
    static constexpr int COMPARE_GAP = 38;

    CToolTipWnd();

    // From the window script's node of the id with its children through the game's control
    // factory; hidden, fixed, disabled and topmost. False when a child node is missing.
    bool Create(int nWndId);

    void Offset(int dx, int dy) override;
    void Paint(ICanvas* pCanvas) override;
    void Draw(ICanvas*, const RECT&) override {}
    // The window is sized by its text already.
    void FitToContent() override {}

    // A plain control's tooltip text.
    void SetText(const char* szText) override { SetTextEx(szText, 0); }
    // Lays out the markup: width 0 wraps at 400 in English and not at all in Chinese, below 1
    // never wraps. Lines of three dashes, and titles in braces, become rules.
    void SetTextEx(const char* szText, int nWidth);
    using XToolTip::Show;
    // With its top left at the point, kept on the screen; the shared one hides the comparison
    // windows, which it shows again for goods of the bag.
    void Show(const POINT* pPt) override;
    // Beside goods of the bag that the current hero may wear, what he wears in their places.
    void ShowCompare(const void* pObject, int32_t lKind);

    XHtmlView* GetView() const { return m_pView; }
    // Where the rules lie below the text's top, and their titles.
    const std::vector<int>& GetRuleYs() const { return m_ruleYs; }
    const std::vector<std::string>& GetRuleTitles() const { return m_ruleTitles; }

protected:
    ~CToolTipWnd() override;

private:
    bool IsShared();
    void DrawRules(ICanvas* pCanvas);

    XHtmlView* m_pView = nullptr;
    std::vector<int> m_ruleYs;
    std::vector<std::string> m_ruleTitles;
};
