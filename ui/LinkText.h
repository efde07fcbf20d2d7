// A text link: drawn in one colour before its first click and another after, a third under the
// pointer; a click announces its URL.
#pragma once
#include <string>

#include "common/Color16.h"
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XLinkText : public XControlBase {
public:
    XLinkText();

    int IsTransparentAt(int, int) override { return 0; }
    XCtrlType GetType() override { return XCtrlType::LinkText; }
    // Any release while the link holds the capture visits it, wherever the pointer is.
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas*, const RECT&) override {}

    // While not visited, also the colour shown now.
    void SetNotVisitedColor(int nRed, int nGreen, int nBlue);
    void SetVisitedColor(int nRed, int nGreen, int nBlue) { m_clrVisited.SetRGB(nRed, nGreen, nBlue); }
    void SetRolloverColor(int nRed, int nGreen, int nBlue) { m_clrRollover.SetRGB(nRed, nGreen, nBlue); }
    void SetURL(const char* szUrl) { m_strUrl = szUrl ? szUrl : ""; }
    const char* GetURL() const { return m_strUrl.c_str(); }
    int IsVisited() const { return m_bVisited; }
    CColor16 GetCurrentColor() const { return m_clrCurrent; }

    // Emitted with the URL on every click.
    signal1<const char*> m_sigLink;

protected:
    ~XLinkText() override = default;

private:
    CColor16 m_clrNotVisited;
    CColor16 m_clrVisited;
    CColor16 m_clrRollover;
    int m_bVisited = 0;
    CColor16 m_clrCurrent;
    std::string m_strUrl;
};

extern const XWndType g_wndTypeLinkText;
