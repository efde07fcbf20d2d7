// The windows as the stories see them, written down: the tip bar's fixed tip and its
// listener, its offset and the hands, and every call in the order it came. While it lives it
// stands in the window manager's place. ClickTip plays the player's click on the fixed tip.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene/SceneWndHost.h"

namespace test {

class StoryWndHost : public ISceneWndHost {
public:
    StoryWndHost() : m_pOld(g_pSceneWndHost) { g_pSceneWndHost = this; }
    ~StoryWndHost()
    {
        if (g_pSceneWndHost == this)
            g_pSceneWndHost = m_pOld;
    }
    StoryWndHost(const StoryWndHost&) = delete;
    StoryWndHost& operator=(const StoryWndHost&) = delete;

    void SetFixedTip(int32_t lTipId, ITipClickListener* pListener) override
    {
        m_lFixedTip = lTipId;
        m_pListener = pListener;
        m_vCalls.push_back("fixed " + std::to_string(lTipId) + (pListener ? " click" : ""));
    }
    void ClearFixedTip() override
    {
        m_lFixedTip = 0;
        m_pListener = nullptr;
        m_vCalls.push_back("clear tip");
    }
    void SetInfoOffset(int32_t lPixels) override
    {
        m_lOffset = lPixels;
        m_vCalls.push_back("offset " + std::to_string(lPixels));
    }
    void ShowHand(int32_t lDirection, int32_t x, int32_t y, int32_t lTipId, int32_t lWidth) override
    {
        AddHand(ST_HandTip{lTipId, lDirection, x, y}, lWidth);
    }
    void AddHand(const ST_HandTip& hint, int32_t lWidth) override
    {
        m_vHands.push_back(hint);
        m_vCalls.push_back("hand " + std::to_string(hint.lDirection) + " at " + std::to_string(hint.x) + "," +
                           std::to_string(hint.y) + " tip " + std::to_string(hint.lTipId) + " width " +
                           std::to_string(lWidth));
    }
    void ClearHand() override
    {
        m_vHands.clear();
        m_vCalls.push_back("clear hands");
    }

    // The player clicks the fixed tip, as the bar passes it on; false when nobody listens.
    bool ClickTip()
    {
        if (!m_pListener)
            return false;
        m_pListener->OnTipClick(m_lFixedTip);
        return true;
    }

    int32_t m_lFixedTip = 0;
    ITipClickListener* m_pListener = nullptr;
    int32_t m_lOffset = 0;
    std::vector<ST_HandTip> m_vHands;
    std::vector<std::string> m_vCalls;

private:
    ISceneWndHost* m_pOld;
};

}  // namespace test
