// A picture (the background, script key "src") at the control's corner, or tiled over its
// rectangle.
#pragma once
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XStaticBitmap : public XControlBase {
public:
    int IsTransparentAt(int, int) override { return IsEnabled() ? 0 : 1; }
    XCtrlType GetType() override { return XCtrlType::StaticBitmap; }
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    virtual void SetStretch(int bTile) { m_bTile = bTile; }
    int GetStretch() const { return m_bTile; }

protected:
    ~XStaticBitmap() override = default;

private:
    int m_bTile = 0;
};

extern const XWndType g_wndTypeStaticBitmap;
