// The hero heads: the summon heads of the head bar, which pay energy for a hero carried to the
// map (or the fifth summon put down at once), and the hero selectors of the hero panel. Both
// draw a frame picture, the hero's portrait and a shadow over what cannot be used.
#pragma once
#include <cstdint>

#include "ui/Button.h"

class IBitmap;
class IHeadClickListener;

// The window tips the heads and skill buttons show.
enum class ButtonTip : int32_t {
    LastLevel = 2,      // the skill has no level above
    NoFreeTile = 7,     // nowhere to put the fifth summon
    ReplaceMain = 9,    // asked before a hero's basic attack is replaced
    TrainInLevel = 12,  // no training during a level
    FiveHolders = 16,   // five heroes hold this player skill
};

// The cursor that carries a hero to the map.
constexpr int CURSOR_HERO = 9;

// The portrait pair of a head: normal and lit, from the "Head\<id>.TGA" ids.
struct SHeadPictures {
    IBitmap* pNormal = nullptr;
    IBitmap* pLit = nullptr;
    // The two pictures of the ids, held by the head that shows them; a missing one, or an id
    // of 0 or less, stays null and draws nothing.
    void Load(XControlBase* pOwner, const int32_t (&lIds)[2]);
};

class XButton_WndHeadHead : public XButton {
public:
    static constexpr int TEXT_Y_EN = 67;
    static constexpr int TEXT_Y_CH = 69;

    // False when the "src" frame or the shadow does not load.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // 0..3 a hero class, 4 the fifth summon; the portraits and the cost follow.
    void SetHero(int32_t lIndex);
    int32_t GetHero() const { return m_lHero; }
    int32_t GetCost() const { return m_lCost; }
    // Energy enough, the cooldown over, and for the fifth summon somewhere free to stand.
    bool IsUsable();
    // The height of the shadow still over the head while lLeft of lTotal ms of the cooldown
    // remain: 0..nHeight, none for a total below 1.
    static int CoolShadowOf(int nHeight, int32_t lLeft, int32_t lTotal);

    // The cost again: a hero's goods change it.
    void OnUpdateWnd(intptr_t a, intptr_t b) override;
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~XButton_WndHeadHead() override = default;

private:
    void SummonFifth();

    int32_t m_lHero = 0;
    IBitmap* m_pFrame = nullptr;
    IBitmap* m_pShadow = nullptr;
    SHeadPictures m_Heads;
    int32_t m_lCost = 0;
    int m_nTextY = TEXT_Y_EN;
};

class XButton_Head : public XButton {
public:
    // False when the "src" frame or the shadow does not load.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    void SetListener(IHeadClickListener* pListener) { m_pListener = pListener; }
    void SetHeroClass(int32_t lClass);
    int32_t GetHeroClass() const { return m_lClass; }
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    // The user has raised this hero at least once.
    bool IsUnlocked() const;

    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    int OnMouseMove(int nButtons, int nMods, int x, int y) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~XButton_Head() override = default;

private:
    IHeadClickListener* m_pListener = nullptr;
    IBitmap* m_pFrame = nullptr;
    IBitmap* m_pShadow = nullptr;
    SHeadPictures m_Heads;
    int32_t m_lClass = 0;
    bool m_bSelected = false;
};
