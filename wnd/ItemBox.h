// A square box showing goods or a skill, laid out in a grid: its picture comes from its adapter,
// its mouse goes first to the grid's handler, which holds the inventory's rules.
#pragma once
#include <string>

#include "ui/Button.h"

class XItemBoxAdapter;
class XViewBoxMgr;
class CGoods;
class CSkill;

class XItemBox : public XButton {
public:
    // The picture offset when a picture is set: room for the slot's frame.
    static constexpr int PICTURE_OFFSET = 3;

    // Always true: a box lacks at worst its backgrounds.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // Owned from here; the adapter held before is deleted. Null keeps the one there.
    void SetAdapter(XItemBoxAdapter* pAdapter);
    XItemBoxAdapter* GetAdapter() const { return m_pAdapter; }
    CGoods* GetGoods() const;
    CSkill* GetSkill() const;

    // The adapter's picture and count, again; a hovered box's tooltip follows.
    void Refresh();
    void SetCount(int n);
    void SetCountText(const char* szText) { m_strCount = szText ? szText : ""; }
    const std::string& GetCountText() const { return m_strCount; }
    void SetLabel(const char* szText) { m_strLabel = szText ? szText : ""; }
    void SetHighlight(bool bOn) { m_bHighlight = bOn; }
    bool IsHighlighted() const { return m_bHighlight; }
    void SetGrid(XViewBoxMgr* pGrid) { m_pGrid = pGrid; }
    XViewBoxMgr* GetGrid() const { return m_pGrid; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int GetIndex() const { return m_nIndex; }

    int IsTransparentAt(int x, int y) override;
    void SetRect(const RECT& rc) override;
    // The pictures are the adapter's, set by Refresh.
    void LoadImages() override {}
    void FreeImages() override {}
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~XItemBox() override;

private:
    // The grid's handler, when the box is shown in a grid that has one.
    class XViewBoxHandler* Handler();
    void Layout();
    void ShowToolTip();
    // An image at the box's place plus its offset, with the box's alpha and mask.
    void DrawImage(ICanvas* pCanvas, IBitmap* pImage, const POINT& ptOffset, const RECT& rcClip);
    void DrawCooldown(ICanvas* pCanvas, int nFrame);

    XViewBoxMgr* m_pGrid = nullptr;
    int m_nIndex = 0;
    XItemBoxAdapter* m_pAdapter = nullptr;
    bool m_bHighlight = false;
    std::string m_strLabel;
    std::string m_strCount;
    IBitmap* m_pBorder = nullptr;
    IBitmap* m_pBack[2] = {};
    IBitmap* m_pPicture = nullptr;
    POINT m_ptBack[2] = {};
    POINT m_ptBorder{0, 0};
    POINT m_ptPicture{0, 0};
    POINT m_ptCountOffset{0, 0};
};
