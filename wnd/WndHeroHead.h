// The hero heads (window 61): the summon heads at the screen's right edge, the special head and
// the heroes the profile has, with the energy that pays for them. The window grows leftwards by
// one step per head shown, and the energy icon it leaves at its left is where picked elements
// fly.
#pragma once
#include <array>
#include <cstdint>

#include "ui/GeneralWnd.h"

class XButton_WndHeadHead;
class XLabel;

class CWndHeroHead : public XGeneralWnd {
public:
    static constexpr int CHILD_ENERGY = 1;
    static constexpr int CHILD_ENERGY_ICON = 2;
    static constexpr int HEAD_TEMPLATE = 1200;
    static constexpr int FIRST_HEAD_ID = 100;
    static constexpr int HEAD_COUNT = 5;
    // The special head first, then the hero classes.
    static constexpr std::array<int32_t, HEAD_COUNT> HEAD_CLASSES = {4, 2, 0, 3, 1};
    // The energy's room left of the heads, and the window's width beyond its heads' steps.
    static constexpr int HEADS_LEFT = 74;
    static constexpr int EXTRA_WIDTH = 83;
    static constexpr int SCREEN_RIGHT = 1024;
    // The other children are looked for up to this id.
    static constexpr int MOVED_CHILDREN_MAX = 100;

    // From the window script's node of nWndId and the head template, hidden. False when the
    // energy label or icon, the template or a head is missing.
    bool Create(int nWndId);

    // Goods change the heads' costs, energy the label; a ready battle shows the heads laid out.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;
    // The energy label.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;

    // Shows the heads the scene and the profile have, and when their number changed moves the
    // window to hug the screen's right edge. The energy icon's corner becomes the elements'
    // target either way.
    void Layout();

    XButton_WndHeadHead* GetHead(int i) const { return i >= 0 && i < HEAD_COUNT ? m_Heads[i] : nullptr; }
    int GetStep() const { return m_nStep; }
    int GetShownCount() const { return m_nShown; }

protected:
    ~CWndHeroHead() override;

private:
    // The special head unless the scene hides it; a hero once the profile raised it.
    static bool IsHeadAvailable(int32_t lClass);

    XLabel* m_pEnergy = nullptr;
    XControlBase* m_pEnergyIcon = nullptr;
    std::array<XButton_WndHeadHead*, HEAD_COUNT> m_Heads{};
    int m_nStep = 0;
    int m_nShown = 0;
};
