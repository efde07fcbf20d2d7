// A grid of item boxes made from the window script: rows and columns of one template box, or
// one box per child node. The boxes' mouse goes to a handler the owning window chooses.
#pragma once
#include <vector>

#include "ui/Control.h"

class CContainer;
class CGoods;
class CSkill;
class XItemBox;
class XItemBoxAdapter;
class XViewBoxMgr;

// The inventory's rules behind a grid's boxes; the base does nothing. The window that sets a
// handler owns it.
class XViewBoxHandler {
public:
    virtual ~XViewBoxHandler() = default;
    // Nonzero when the event is consumed.
    virtual int OnMouseDown(int nButton, int nMods, int x, int y, int nIndex);
    virtual int OnMouseMove(int nButtons, int nMods, int x, int y, int nIndex);
    virtual int OnMouseUp(int nButton, int nMods, int x, int y, int nIndex);
    virtual void OnMouseEnter(int nIndex);
    virtual void OnMouseLeave(int nIndex);

    void SetGrid(XViewBoxMgr* pGrid) { m_pGrid = pGrid; }
    XViewBoxMgr* GetGrid() const { return m_pGrid; }

protected:
    XViewBoxMgr* m_pGrid = nullptr;
};

class XViewBoxMgr : public XControl {
public:
    // "ItemAlignX" 2 centres each row in the grid.
    static constexpr int ALIGN_CENTRE = 2;
    // The most boxes a grid makes: a box's index is a location of its container.
    static constexpr int MAX_BOXES = 256;

    // False only for a null parent or node.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    int IsTransparentAt(int x, int y) override;
    // The boxes first, then the grid.
    int Show(bool bShow) override;

    void SetHandler(XViewBoxHandler* pHandler);
    XViewBoxHandler* GetHandler() const { return m_pHandler; }
    void SetContainer(CContainer* pContainer) { m_pContainer = pContainer; }
    CContainer* GetContainer() const { return m_pContainer; }

    int GetBoxCount() const { return static_cast<int>(m_vBoxes.size()); }
    // Null outside 0..count - 1, and so are the box's adapter and object.
    XItemBox* GetBox(int nIndex) const;
    XItemBoxAdapter* GetAdapter(int nIndex) const;
    CGoods* GetGoods(int nIndex) const;
    CSkill* GetSkill(int nIndex) const;
    // -1 every box.
    void SetHighlight(int nIndex, bool bOn);

    // The rectangle of a cell of the grid's rows and columns.
    RECT CellRect(int nColumn, int nRow) const;

private:
    void MakeBoxes(IResNode* pNode);

    int m_nAlignX = 0;
    POINT m_ptGap{0, 0};
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nBoxW = 0;
    int m_nBoxH = 0;
    std::vector<XItemBox*> m_vBoxes;
    XViewBoxHandler* m_pHandler = nullptr;
    CContainer* m_pContainer = nullptr;
};
