// A horizontal or vertical slider: the background picture is the track, the block picture the
// handle the user drags or clicks to a position. Every position set is announced.
#pragma once
#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XSlideBar : public XControlBase {
public:
    XSlideBar() = default;

    // Catches the mouse anywhere on it.
    int IsTransparentAt(int x, int y) override;
    XCtrlType GetType() override { return XCtrlType::SlideBar; }
    // The background, then the block picture again from the script.
    void LoadImages() override;
    void FreeImages() override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // The block.
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

    virtual void SetBlockImage(IBitmap* pImage) { m_pBlockImage = pImage; }
    using XControlBase::SetStyle;
    // 0 horizontal, 1 vertical; any other style takes no mouse.
    virtual void SetStyle(int nStyle) { m_nStyle = nStyle; }
    virtual int GetStyle() { return m_nStyle; }
    // The position and the block stay where they are.
    virtual void SetRange(int nMin, int nMax, int bRedraw);
    virtual void GetRange(int* pMin, int* pMax);
    // Relative to the control's top-left corner.
    virtual void SetBlockRect(const RECT& rc) { m_rcBlock = rc; }
    // Clamped to the range; the block follows and the signal goes out even when nothing moved.
    // A range of one value ignores it.
    virtual void SetPos(int nPos);
    virtual int GetPos() { return m_nPos; }

    IBitmap* GetBlockImage() const { return m_pBlockImage; }
    const RECT& GetBlockRect() const { return m_rcBlock; }

    signal1<int> m_sigPosChanged;

protected:
    ~XSlideBar() override = default;

    bool HasBlock() const;
    // Where a point on the bar sends a slider without a block.
    void JumpTo(int lx, int ly);

    IBitmap* m_pBlockImage = nullptr;
    int m_nStyle = 0;
    int m_nMin = 0;
    int m_nMax = 99;
    int m_nPos = 0;
    RECT m_rcBlock{};
};

// The window script's "slidebar": "blockimg", "blockrect", "style", "range", "pos".
bool ReadSlideBarKeys(XControlBase* pCtrl, IResNode* pNode, int nId);
extern const XWndType g_wndTypeSlideBar;
