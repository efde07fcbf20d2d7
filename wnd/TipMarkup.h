// The markup of the tip texts in the tip bar and the loading window: the text cut into lines
// that fit the band, each line centred, white, with every [bracketed] run green; a line that
// opens with '[' starts green. Each line is one line of the rich-text markup for a view.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class ITTFont;
class XHtmlView;

class CTipMarkup {
public:
    static constexpr int LINE_WIDTH = 940;
    static constexpr int INFO_FONT_SIZE = 20;
    static constexpr int LOADING_FONT_SIZE = 24;

    // One text line as markup at that font size. Brackets are looked for only where a
    // character starts, so the second byte of a Chinese character is never taken for one.
    static std::string MarkUpLine(std::string_view line, int nFontSize);
    // The text cut at its line feeds and wrapped to LINE_WIDTH in pFont (not wrapped without
    // one), each piece marked up at nFontSize and appended.
    static void MarkUp(const char* szText, ITTFont* pFont, int nFontSize, std::vector<std::string>& lines);
    // The view's text becomes the tip's, laid out unwrapped across nWidth in the font cache's
    // font of that size; answers the height the text takes.
    static int Fill(XHtmlView* pView, const char* szText, int nFontSize, int nWidth);
};
