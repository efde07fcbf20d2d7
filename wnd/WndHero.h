// The hero panel (window 62): the head selectors, one hero's name, description, level,
// experience and combat values, its equipment boxes round its figure. The bag (63) or the skill
// page (64) stands open beside it, as the main bar's two buttons ask; while it shows the world
// stands still. Which hero it shows is the process-wide current hero, which the equipment and
// bag rules and the training button read too.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/GeneralWnd.h"
#include "wnd/HeadClickListener.h"
#include "wnd/ViewBoxHandler.h"

class XButton;
class XButton_Head;
class XProgressBar;
class XViewBoxMgr;

class CWndHero : public XGeneralWnd, public IHeadClickListener {
public:
    static constexpr int CHILD_CLOSE = 0;
    static constexpr int CHILD_EQUIP = 7;
    static constexpr int CHILD_NAME = 9;
    static constexpr int CHILD_DESC = 10;
    static constexpr int CHILD_EXP = 11;
    static constexpr int CHILD_LEVEL = 17;
    static constexpr int CHILD_MAX_HP = 18;
    static constexpr int CHILD_ATTACK = 19;
    static constexpr int CHILD_DEFENCE = 20;
    static constexpr int CHILD_REDUCTION = 21;
    static constexpr int SELECTOR_TEMPLATE = 1201;
    static constexpr int FIRST_SELECTOR_ID = 100;
    static constexpr int SELECTORS = 4;
    // The classes of the selectors from the top, and how far each is moved from the template.
    static constexpr int32_t SELECTOR_CLASSES[SELECTORS] = {2, 0, 3, 1};
    static constexpr int SELECTOR_DX = 24;
    static constexpr int SELECTOR_DY = 46;
    static constexpr int SELECTOR_STEP = 128;
    // Where the figure's feet stand, from the window's corner.
    static constexpr int FIGURE_X = 280;
    static constexpr int FIGURE_Y = 280;

    // From the window script's node of nWndId and the selector template, hidden. False when a
    // child the panel uses or the template is missing.
    bool Create(int nWndId);

    // The first selector's hero, as if it were clicked.
    int OnInit() override;
    // Hero values and goods refresh; the title phase closes the panel, a level's intro goes back
    // to the first hero. 256 opens the bag, 257 the skill page; the same message again closes.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    // Hiding the panel closes both pages.
    void OnShow(bool bShow) override;
    // The boxes that would take the carried goods are lit.
    void OnCursorItemChanged() override;
    int OnEscapeKey() override { return Close(); }
    int OnEnterKey() override { return Close(); }
    int OnSpaceKey() override { return Close(); }
    // The figure over the window and its children.
    void Paint(ICanvas* pCanvas) override;
    void OnHeadClick(XControlBase* pButton, intptr_t a, intptr_t b) override;

    // Property 18 counts per 10000: "12.34%".
    static std::string ReductionText(int32_t lPerTenThousand);

    XButton_Head* GetSelector(int i) const { return i >= 0 && i < SELECTORS ? m_Selectors[i] : nullptr; }
    XViewBoxMgr* GetEquipGrid() const { return m_pEquip; }
    XProgressBar* GetExpBar() const { return m_pExp; }

protected:
    ~CWndHero() override;

private:
    void SelectHero(XButton_Head* pSelector);
    // The page shown beside the panel and the other one hidden, or the panel closed when that
    // page was open already.
    void TogglePage(int nPage, int nOther);
    int Close();
    void OnCloseClick() { Show(false); }

    std::array<XButton_Head*, SELECTORS> m_Selectors{};
    XButton* m_pClose = nullptr;
    XViewBoxMgr* m_pEquip = nullptr;
    XControlBase* m_pName = nullptr;
    XControlBase* m_pDesc = nullptr;
    XProgressBar* m_pExp = nullptr;
    XControlBase* m_pLevel = nullptr;
    XControlBase* m_pMaxHP = nullptr;
    XControlBase* m_pAttack = nullptr;
    XControlBase* m_pDefence = nullptr;
    XControlBase* m_pReduction = nullptr;
    XEquipBoxHandler m_EquipHandler;
};
