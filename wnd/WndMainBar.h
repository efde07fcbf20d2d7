// The main bar (window 60) along the screen's bottom: the menu, the buttons that open the hero
// panel on its skill page or its bag, the souls, the level's and the user's names, the battle's
// level progress and the four quick slots of the player's skills, used with the mouse or the
// keys 1 to 4.
#pragma once
#include <array>
#include <cstdint>

#include "ui/GeneralWnd.h"
#include "wnd/ViewBoxHandler.h"

class XButton;
class XLevelProgress;
class XSkillBoxAdapter;

class CWndMainBar : public XGeneralWnd {
public:
    static constexpr int CHILD_MENU = 0;
    static constexpr int CHILD_SKILL_PAGE = 1;
    static constexpr int CHILD_BAG = 2;
    static constexpr int CHILD_PROGRESS = 3;
    static constexpr int CHILD_QUICK_SLOTS = 4;
    static constexpr int CHILD_SOULS = 6;
    static constexpr int CHILD_LEVEL = 7;
    static constexpr int CHILD_USER = 10;
    // Shown and hidden together; the souls are one of them.
    static constexpr std::array<int, 4> DECORATION = {5, 6, 8, 9};
    static constexpr int QUICK_SLOTS = 4;
    // The player's skill of each quick slot, and the keys 1 to 4 above the letters.
    static constexpr std::array<int32_t, QUICK_SLOTS> SLOT_SKILLS = {303, 103, 403, 203};
    static constexpr std::array<int, QUICK_SLOTS> SLOT_KEYS = {'1', '2', '3', '4'};

    // From the window script's node of nWndId, hidden, the quick slots hidden until the
    // player's skills are told. False when a child it uses is missing or the grid has fewer
    // than four boxes.
    bool Create(int nWndId);

    // User values, player skills, the scene phase and released keys.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // Shown in the phases that have the bar, with the souls, the names and the buttons the
    // profile has earned.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;

    // The quick slots show the player's skills the heroes have, at the profile's levels.
    void RefreshQuickSlots();
    // Slot 0..3's skill, as its key or a click would; false when nothing was cast.
    bool UseSlot(int nSlot);

    XSkillBoxAdapter* GetSlotAdapter(int nSlot) const;

protected:
    ~CWndMainBar() override;

private:
    void OnMenu();
    void OnSkillPage();
    void OnBag();
    void ShowDecoration(bool bShow);
    // "Level %s" with the scene's name; empty for a scene without a record.
    void ShowLevelName(int32_t lSceneId);

    XButton* m_pMenu = nullptr;
    XButton* m_pSkillPage = nullptr;
    XButton* m_pBag = nullptr;
    XLevelProgress* m_pProgress = nullptr;
    XViewBoxMgr* m_pQuickSlots = nullptr;
    XControlBase* m_pSouls = nullptr;
    XControlBase* m_pLevel = nullptr;
    XControlBase* m_pUser = nullptr;
    std::array<XControlBase*, DECORATION.size()> m_Decoration{};
    XQuickBoxHandler m_QuickHandler;
};
