// A control showing one magic effect, chosen by the window script's "resid", anchored at its
// top left.
#pragma once
#include <cstdint>

#include "ui/ControlBase.h"

class CMapItem;

class XMagic : public XControlBase {
public:
    // Fails when no magic of the id can be made.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

    CMapItem* GetMagic() const { return m_pMagic; }

protected:
    ~XMagic() override;

private:
    CMapItem* m_pMagic = nullptr;
};
