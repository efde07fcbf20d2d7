// The UI desktop: the root of every window, routing mouse, keys and focus.
// Until the control library exists it holds only what start-up and the frame loop set and read.
#pragma once

class ITTFont;
class XControlBase;
class XCursor;

class XDesktop {
public:
    void SetFont(ITTFont* pFont) { m_pFont = pFont; }
    void SetOutlineFont(ITTFont* pFont) { m_pOutlineFont = pFont; }
    ITTFont* GetFont() const { return m_pFont; }
    ITTFont* GetOutlineFont() const { return m_pOutlineFont; }
    // Added to the client coordinates of every mouse message (full screen centres the game).
    void SetScreenOrigin(int x, int y)
    {
        m_nOriginX = x;
        m_nOriginY = y;
    }
    void SetSoftCursor(int bSoft) { m_bSoftCursor = bSoft; }
    // The control under the mouse; none while there are no windows.
    XControlBase* GetHoverCtrl() const { return nullptr; }
    XCursor* GetCurCursor() const { return nullptr; }

private:
    ITTFont* m_pFont = nullptr;
    ITTFont* m_pOutlineFont = nullptr;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    int m_bSoftCursor = 0;
};
