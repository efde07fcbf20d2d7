// A box with a caption that toggles on click. Its look is a strip of four equal cells: off, on,
// off disabled, on disabled.
#pragma once
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XCheckBox : public XControlBase {
public:
    int IsTransparentAt(int, int) override { return 0; }
    XCtrlType GetType() override { return XCtrlType::CheckBox; }
    // The state strip is read again from the script object on every show.
    void LoadImages() override;
    void FreeImages() override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas*, const RECT&) override {}

    // Stored only: no redraw, no signal. Any nonzero value counts as checked.
    void SetCheck(int nCheck) { m_nCheck = nCheck; }
    int GetCheck() const { return m_nCheck; }
    void SetStateImage(IBitmap* pImage) { m_pStateImage = pImage; }
    IBitmap* GetStateImage() const { return m_pStateImage; }

    // After a click toggled the box: 1 when now checked, 0 when not.
    signal1<int> m_sigCheck;

protected:
    ~XCheckBox() override = default;

private:
    int m_nCheck = 0;
    IBitmap* m_pStateImage = nullptr;
};

// How check boxes and radios draw: the strip's cell at the left, centred in height, cut by the
// clip, then the caption nGap pixels after it.
void DrawStateCell(XControlBase* pCtrl, ICanvas* pCanvas, const RECT& rcClip, IBitmap* pStrip, int nCheck, int nGap);

extern const XWndType g_wndTypeCheckBox;
