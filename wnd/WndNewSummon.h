// The notices of a won level: a hero that can be summoned now (71) and a skill a hero has
// learned (72). Each is where its unlock is made, shows the hero's figure, and on OK slides out
// and leads the level's end on to its next window.
#pragma once
#include <cstdint>

#include "wnd/WndLevelEnd.h"

class XButton;
class XStaticBitmap;
class CCtlLookup;

class CWndNewItem : public CWndLevelEnd {
public:
    static constexpr int CHILD_OK = 4;
    static constexpr int MAGIC_NEW_ITEM = 90021;
    // Where the figure stands, from the window's corner.
    static constexpr int FIGURE_X = 105;
    static constexpr int FIGURE_Y = 197;
    static constexpr int32_t NO_CLASS = -1;

    void OnSlowShowOver() override;
    void Paint(ICanvas* pCanvas) override;

    XButton* GetOKButton() const { return m_pOK; }
    // The class whose figure is drawn: 0..3 a hero, 4 the special head, -1 none.
    int32_t GetShownClass() const { return m_lClass; }

protected:
    ~CWndNewItem() override = default;

    // The OK button from the window's children, bound; false when it is missing.
    bool FindOK(CCtlLookup& find);
    // Shows the class's figure and slides in with OK disabled.
    void Open(int32_t lClass);
    bool MainStep() override;

private:
    void OnOK() { MainStep(); }

    XButton* m_pOK = nullptr;
    int32_t m_lClass = NO_CLASS;
};

class CWndNewSummon : public CWndNewItem {
public:
    static constexpr int CHILD_NAME = 6;
    static constexpr int CHILD_TEXT = 7;
    static constexpr int CHILD_MESSAGE = 8;

    bool Create(int nWndId);
    // 256 with a hero class (4 the special head): the class becomes summonable.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;

    XControlBase* GetNameCtl() const { return m_pName; }
    XControlBase* GetTextCtl() const { return m_pText; }
    XControlBase* GetMessageCtl() const { return m_pMessage; }

protected:
    ~CWndNewSummon() override = default;

private:
    XControlBase* m_pName = nullptr;
    XControlBase* m_pText = nullptr;
    XControlBase* m_pMessage = nullptr;
};

class CWndNewSkill : public CWndNewItem {
public:
    static constexpr int CHILD_ICON = 7;
    static constexpr int CHILD_NAME = 8;
    static constexpr int CHILD_DESC = 9;
    static constexpr int CHILD_MESSAGE = 10;

    bool Create(int nWndId);
    // 256 with a skill id: the skill is learned. An id without a first level is a broken table
    // and ends the program.
    int OnWndEvent(int nEvent, intptr_t a, intptr_t b) override;

    XStaticBitmap* GetIconCtl() const { return m_pIcon; }
    XControlBase* GetNameCtl() const { return m_pName; }
    XControlBase* GetDescCtl() const { return m_pDesc; }
    XControlBase* GetMessageCtl() const { return m_pMessage; }

protected:
    ~CWndNewSkill() override = default;

private:
    XStaticBitmap* m_pIcon = nullptr;
    XControlBase* m_pName = nullptr;
    XControlBase* m_pDesc = nullptr;
    XControlBase* m_pMessage = nullptr;
};
