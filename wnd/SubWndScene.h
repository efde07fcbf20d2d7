// A scene's thumbnail on the chapter window: its view in three looks (plain, greyed for a scene
// not reached yet, bright under the mouse) with its name; a press enters the scene.
#pragma once
#include <cstdint>

#include "ui/Button.h"

class XSubWnd_Scene : public XButton {
public:
    static constexpr int NAME_ID = 1;
    static constexpr int PICTURE_OFFSET = 2;
    enum { LOOK_NORMAL = 0, LOOK_DISABLED = 1, LOOK_HIGHLIGHT = 2, LOOK_COUNT = 3 };

    // Fails without a child node or the name label.
    bool Create(XControlBase* pParent, IResNode* pNode, int nIndex);

    // Hidden for an id the scene table lacks; disabled unless a profile is current and has
    // reached it.
    void SetScene(int32_t lSceneId);
    int32_t GetScene() const { return m_lSceneId; }
    // The look drawn now; null when its picture is missing.
    IBitmap* GetShownPicture();

    int IsTransparentAt(int, int) override { return 0; }
    // Its pictures are its own: the button's picture keys are not read.
    void LoadImages() override { XControlBase::LoadImages(); }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    void DrawBackground(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~XSubWnd_Scene() override = default;

private:
    int32_t m_lSceneId = 0;
    IBitmap* m_pLooks[LOOK_COUNT] = {};
    XControlBase* m_pName = nullptr;
};
