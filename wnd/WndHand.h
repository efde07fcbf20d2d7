// The hand window (68): pointing hands, each with an optional tip text in a frame, that the
// stories place over the screen. It paints only its hints, and paints them whether it is shown
// or not (every window hides when the scene changes; the hints stay). It never takes the mouse.
// The hints' controls are made from the window's two child definitions as they are first
// needed, at most 100, and reused once cleared.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/SceneWndHost.h"
#include "ui/LineParser.h"
#include "ui/MainWnd.h"
#include "ui/TagParser.h"
#include "wnd/HandTip.h"

class IResNode;

class CWndHand : public XMainWnd {
public:
    static constexpr int DEF_FRAME = 0;
    static constexpr int DEF_TEXT = 1;
    static constexpr int32_t MAX_HINTS = 100;
    static constexpr int TEXT_ID_BASE = 100;
    static constexpr int FRAME_ID_BASE = 200;

    // The window alone from the window script's node of nWndId, and the hand pictures; a
    // missing picture leaves its hand out. False when the node or a child definition is missing.
    bool Create(int nWndId);

    // A hint at the end of the shown ones, reusing a cleared one first; nothing once 100 exist
    // and none is free.
    void AddHand(const ST_HandTip& hint, int32_t lWidth);
    void ClearHand();

    // In the order they were added.
    const std::vector<CHandTip*>& GetHands() const { return m_vShown; }
    int32_t GetMadeCount() const { return static_cast<int32_t>(m_vAll.size()); }

    void Paint(ICanvas* pCanvas) override;
    int IsTransparentAt(int, int) override { return 1; }
    XControlBase* ChildFromPoint(int, int, int) override { return nullptr; }

protected:
    ~CWndHand() override = default;

private:
    CHandTip* MakeHint();

    IResNode* m_pDefs[2] = {};
    CHandTip::HandPictures m_pPictures = {};
    std::vector<std::unique_ptr<CHandTip>> m_vAll;
    std::vector<CHandTip*> m_vShown;
    std::vector<CHandTip*> m_vFree;
    XLineParser m_parser;
    CTagParserText m_textParser;
};
