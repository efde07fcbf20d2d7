// Radio buttons and the group that keeps one of them checked. The group is no control: it
// belongs to its radios and goes with the last of them.
#pragma once
#include <vector>

#include "ui/ControlBase.h"
#include "ui/WndType.h"

class XRadioGroup;

class XRadio : public XControlBase {
public:
    int IsTransparentAt(int, int) override { return 0; }
    XCtrlType GetType() override { return XCtrlType::Radio; }
    void LoadImages() override;
    void FreeImages() override;
    // A radio outside any group ignores clicks; a checked one is selected again.
    int OnMouseUp(int nButton, int nMods, int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;
    void DrawBackground(ICanvas*, const RECT&) override {}

    // Stored only: the group is bypassed, nothing is redrawn or signalled.
    void SetCheck(int nCheck) { m_nCheck = nCheck; }
    int GetCheck() const { return m_nCheck; }
    void SetStateImage(IBitmap* pImage) { m_pStateImage = pImage; }
    IBitmap* GetStateImage() const { return m_pStateImage; }
    // Only the pointer; XRadioGroup::Add sets it.
    void SetGroup(XRadioGroup* pGroup) { m_pGroup = pGroup; }
    XRadioGroup* GetGroup() const { return m_pGroup; }

    // After a click selected this radio (and the group told its listeners).
    signal0 m_sigSelect;

protected:
    // Leaves the group first, which may end it.
    ~XRadio() override;

private:
    int m_nCheck = 0;
    IBitmap* m_pStateImage = nullptr;
    XRadioGroup* m_pGroup = nullptr;
};

// Builds one child entry of the window script under the parent: the window system's builder.
using XChildMaker = XControlBase* (*)(XControlBase* pParent, IResNode* pNode, int nId);

class XRadioGroup {
public:
    XRadioGroup() = default;
    XRadioGroup(const XRadioGroup&) = delete;
    XRadioGroup& operator=(const XRadioGroup&) = delete;

    // The number of radios afterwards. A radio of another group leaves that one first.
    int Add(XRadio* pRadio);
    // The group deletes itself when its last radio leaves.
    void Remove(XRadio* pRadio);
    // Unchecks the others, checks this one and signals its index (0 for a radio not here).
    void Select(XRadio* pRadio);
    // The first checked radio in the order they joined, or null.
    XRadio* GetChecked() const;
    int IndexOf(const XRadio* pRadio) const;
    int GetCount() const { return static_cast<int>(m_Radios.size()); }

    // A "radiogroup" entry: each child is built under pParent with id nId * 10 + its index and
    // must be a radio (any other control gets an error line and is destroyed); the radio at
    // "checkindex" starts checked. Answers null: the group is no control.
    static XControlBase* BuildFromNode(XControlBase* pParent, IResNode* pNode, int nId, XChildMaker pfnMake);
    // The builder the "radiogroup" row uses for the children; the window system sets it.
    static inline XChildMaker s_pfnMakeChild = nullptr;

    // The index of the radio a click selected.
    signal1<int> m_sigSelect;

private:
    ~XRadioGroup() = default;

    std::vector<XRadio*> m_Radios;
};

extern const XWndType g_wndTypeRadio;
extern const XWndType g_wndTypeRadioGroup;
