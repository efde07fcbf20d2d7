// A plain page button that tells its listener when it is pressed; its window sets the page it
// stands for and the listener reads it back.
#pragma once
#include <cstdint>

#include "ui/Button.h"

class IHeadClickListener;

class XButton_Page : public XButton {
public:
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    void SetListener(IHeadClickListener* pListener) { m_pListener = pListener; }
    void SetPage(int32_t lPage) { m_lPage = lPage; }
    int32_t GetPage() const { return m_lPage; }

    // Any button; the listener hears it while the button is enabled.
    int OnMouseDown(int nButton, int nMods, int x, int y) override;

protected:
    ~XButton_Page() override = default;

private:
    IHeadClickListener* m_pListener = nullptr;
    int32_t m_lPage = 0;
};
