// The push button (four pictures, four caption colours, a click sound) and the two-state toggle.
// Both report a click through the base's click signal, which the desktop emits on a left
// release over the control that captured the press.
#pragma once
#include "common/Color16.h"
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XButton : public XControlBase {
public:
    enum State { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_DOWN = 2 };

    XButton();

    // Disabled, the mouse falls through everywhere; enabled, the whole rectangle catches it.
    int IsTransparentAt(int x, int y) override;
    void Enable(bool bEnable) override;
    XCtrlType GetType() override { return XCtrlType::Button; }
    // The picture keys are read again from the script object on every show.
    void LoadImages() override;
    void FreeImages() override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void Release() override;

    // Only the pointers are stored: no cache count is taken or given back.
    void SetUpImage(IBitmap* pImage);
    void SetDownImage(IBitmap* pImage) { m_pDownImage = pImage; }
    void SetHoverImage(IBitmap* pImage) { m_pHoverImage = pImage; }
    void SetDisableImage(IBitmap* pImage) { m_pDisableImage = pImage; }
    IBitmap* GetUpImage() { return m_pUpImage; }
    // A missing picture becomes the normal one on first use, counted once more in the cache.
    IBitmap* GetDownImage() { return Fallback(m_pDownImage); }
    IBitmap* GetHoverImage() { return Fallback(m_pHoverImage); }
    IBitmap* GetDisableImage() { return Fallback(m_pDisableImage); }

    // Also derives the hover and pressed colours: the normal one a little brighter.
    void SetNormalForeColor(int nRed, int nGreen, int nBlue);
    void SetHoverForeColor(int nRed, int nGreen, int nBlue) { m_clrHover.SetRGB(nRed, nGreen, nBlue); }
    void SetDownForeColor(int nRed, int nGreen, int nBlue) { m_clrDown.SetRGB(nRed, nGreen, nBlue); }
    void SetDisableForeColor(int nRed, int nGreen, int nBlue) { m_clrDisable.SetRGB(nRed, nGreen, nBlue); }
    CColor16 GetNormalForeColor() const { return m_clrNormal; }
    CColor16 GetHoverForeColor() const { return m_clrHover; }
    CColor16 GetDownForeColor() const { return m_clrDown; }
    CColor16 GetDisableForeColor() const { return m_clrDisable; }
    // Added to the caption's place while hovered or pressed.
    void SetCaptionOffset(int dx, int dy) { m_ptCaptionOffset = POINT{dx, dy}; }
    int GetState() const { return m_nState; }

protected:
    ~XButton() override = default;

private:
    IBitmap* Fallback(IBitmap*& pSlot);
    // The background shows pImage; invalidates only when it changes.
    void ShowImage(IBitmap* pImage);
    void ReadImageKeys();

    IBitmap* m_pDownImage = nullptr;
    IBitmap* m_pUpImage = nullptr;
    IBitmap* m_pHoverImage = nullptr;
    IBitmap* m_pDisableImage = nullptr;
    int m_nState = STATE_NORMAL;
    CColor16 m_clrHover;
    CColor16 m_clrDown;
    CColor16 m_clrDisable;
    CColor16 m_clrNormal;
    POINT m_ptCaptionOffset{0, 0};
};

class XStateButton : public XControlBase {
public:
    XCtrlType GetType() override { return XCtrlType::StateButton; }
    // The state-1 picture comes back on every show, whatever the state.
    void LoadImages() override;
    void FreeImages() override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    // A left release inside the rectangle flips the state, after the click signal was emitted.
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Release() override;

    virtual void SetState2Image(IBitmap* pImage) { m_pState2Image = pImage; }
    // Also the background.
    virtual void SetState1Image(IBitmap* pImage);
    // Nonzero selects state 2.
    virtual void SetState(int bOn);
    // 1 in state 2, 0 in state 1.
    virtual int GetState();

protected:
    ~XStateButton() override = default;

private:
    IBitmap* m_pState2Image = nullptr;
    IBitmap* m_pState1Image = nullptr;
    bool m_bState1 = true;
};

extern const XWndType g_wndTypeButton;
extern const XWndType g_wndTypeStateButton;
