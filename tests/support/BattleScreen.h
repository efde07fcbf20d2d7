// The screen a battle screenshot is drawn on: a canvas the size of the game's screen, with the
// HP bar pictures the basic manager loads at start-up. Start it once the world is up; stop it
// before the world goes.
#pragma once
#include <gtest/gtest.h>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "engine/Canvas.h"
#include "ui/ImageLoader.h"

namespace test {

class BattleScreen {
public:
    // Call under ASSERT_NO_FATAL_FAILURE.
    void Start()
    {
        g_pBloodBack = Fun_LoadUIImage("Common\\BloodBack.TGA");
        g_pBlood = Fun_LoadUIImage("Common\\Blood.TGA");
        m_pBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pBitmap && m_pBitmap->Create(g_GlobalSetting.m_lWidth, g_GlobalSetting.m_lHeight));
        m_pScreen = g_pCanvasMgr->CreateICanvas();
        ASSERT_NE(m_pScreen, nullptr);
        m_pScreen->SetTarget(m_pBitmap);
    }
    void Stop()
    {
        if (m_pScreen)
            m_pScreen->Release();
        if (m_pBitmap)
            m_pBitmap->Release();
        m_pScreen = nullptr;
        m_pBitmap = nullptr;
        Fun_ReleaseUIImage(g_pBloodBack);
        Fun_ReleaseUIImage(g_pBlood);
        g_pBloodBack = nullptr;
        g_pBlood = nullptr;
    }
    ICanvas* Get() const { return m_pScreen; }

private:
    IBitmap* m_pBitmap = nullptr;
    ICanvas* m_pScreen = nullptr;
};

}  // namespace test
