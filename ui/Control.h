// The plain container control: no look beyond the base's background. It hands the mouse to
// the control under it and keys to its focused child, so controls grouped inside it get their
// input through it.
#pragma once
#include "ui/ControlBase.h"

class XControl : public XControlBase {
public:
    XCtrlType GetType() override { return XCtrlType::Control; }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    int OnKeyDown(int nKey, int nMods) override;
    int OnKeyUp(int nKey, int nMods) override;
    int OnChar(int nChar) override;

private:
    // The enabled control under the mouse when it is not this one, else null.
    XControlBase* InputTarget();
};
