// A line of outlined text, aligned left, centred or right, with optional rules beside it.
#pragma once
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XLabel : public XControlBase {
public:
    int IsTransparentAt(int, int) override { return IsEnabled() ? 0 : 1; }
    XCtrlType GetType() override { return XCtrlType::Label; }
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    // Neither a picture nor a back colour.
    void DrawBackground(ICanvas*, const RECT&) override {}

    // The gap to the edge when aligned left or right.
    void SetMargin(int nMargin) { m_nMargin = nMargin; }
    int GetMargin() const { return m_nMargin; }
    // Nonzero draws rules at mid-height beside the text, or across without a text.
    void SetSpaceLine(int bOn) { m_bSpaceLine = bOn; }
    int GetSpaceLine() const { return m_bSpaceLine; }

protected:
    ~XLabel() override = default;

private:
    int m_nMargin = 2;
    int m_bSpaceLine = 0;
};

extern const XWndType g_wndTypeLabel;
