// The plain windows of the tip bar (65) and the hand hints (68) until their own come: they keep
// what the window manager forwards to them (tips, the bar's offset, hints), so the stories and
// the tests can read it. The bar shows its tip's text at the bottom of the screen, and a fixed
// tip with a listener starts to blink after a while; from then a click on the bar, Enter or
// Space tells the listener, as the autoplay does a second after the blink starts. The hand
// window draws nothing yet.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/SceneWndHost.h"
#include "wnd/WndPlain.h"

class CWndPlainInfo : public CWndPlain {
public:
    static constexpr int TIMER_TIP = 0;
    static constexpr int TIMER_HIGHLIGHT = 1;
    static constexpr int TIMER_AUTO = 2;
    static constexpr int AUTO_MS = 1000;  // the autoplay reads as long before it clicks
    static constexpr int HIGHLIGHT_MS = 1500;  // a click tip waits this long before it takes clicks
    static constexpr int BLINK_MS = 500;
    static constexpr int BAR_HEIGHT = 40;

    // The timed tip, over the fixed one; it runs out after that many seconds on the
    // interface's axis, which never stops (0: it stays until cleared).
    void SetTipID(int32_t lTipId, int32_t lSeconds);
    void ClearTipID();
    void SetFixedTip(int32_t lTipId, ITipClickListener* pListener);
    void ClearFixedTip();
    // Applies from the next tip shown.
    void SetBottomOffset(int32_t lPixels) { m_lBottomOffset = lPixels; }
    // The listener hears the fixed tip's id once per click; 1 when it did.
    int Click();

    int32_t GetTipID() const { return m_lTipId; }
    int32_t GetFixedTip() const { return m_lFixedTip; }
    ITipClickListener* GetFixedListener() const { return m_pFixedListener; }
    int32_t GetBottomOffset() const { return m_lBottomOffset; }
    // The tip the bar shows: the timed one, else the fixed one; 0 for none.
    int32_t GetCurTip() const { return m_lTipId ? m_lTipId : m_lFixedTip; }
    bool IsBlinking() const { return m_bBlinking; }

    void OnTimer(int nTimerId) override;
    int OnEnterKey() override { return Click(); }
    int OnSpaceKey() override { return Click(); }
    int OnMouseDown(int nButton, int nMods, int x, int y) override;
    void Draw(ICanvas* pCanvas, const RECT& rcClip) override;

protected:
    ~CWndPlainInfo() override;

private:
    // The tip shown now, in its place above the offset; hidden with none. A fixed tip with a
    // listener starts its wait for the highlight again.
    void ShowCurTip();
    void RemoveTimer(int nTimerId);

    int32_t m_lTipId = 0;
    int32_t m_lFixedTip = 0;
    ITipClickListener* m_pFixedListener = nullptr;
    int32_t m_lBottomOffset = 0;
    bool m_bBlinking = false;
};

class CWndPlainHand : public CWndPlain {
public:
    struct SHand {
        ST_HandTip hint;
        int32_t lWidth;
    };
    void AddHand(const ST_HandTip& hint, int32_t lWidth) { m_vHands.push_back({hint, lWidth}); }
    void ClearHand() { m_vHands.clear(); }
    // In the order they were added.
    const std::vector<SHand>& GetHands() const { return m_vHands; }

protected:
    ~CWndPlainHand() override = default;

private:
    std::vector<SHand> m_vHands;
};
