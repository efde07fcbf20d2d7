// The sample set's particles on a sample monster: Particle.res loads, status views 4 and 5 put
// embers and frost on the beast, and the embers rise as they age (particles.bmp: plain,
// embers, frost).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/EmitterHost.h"
#include "display/MapItemThing.h"
#include "display/Particle.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "engine/Canvas.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int32_t BEAST = 1981;
// TopRow takes any other colour for part of a drawing, so the canvas must be cleared to this one.
constexpr uint16_t EMPTY = 0x4208;
// Each view gets a cell of its own, side by side, so pixels can be compared at equal offsets.
constexpr int CELL_W = 120;
constexpr int CELL_H = 200;
constexpr int FEET_Y = 180;

class ParticleSampleTest : public test::CreatureViewTest {
protected:
    void SetUp() override
    {
        CreatureViewTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here.
        if (HasFatalFailure())
            return;
        if (!test::SamplePacksMade())
            GTEST_SKIP() << "no sample packs in the run folder";
        ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        // Kept so that TearDown can put the former host back; the host is a global that outlives
        // the test.
        m_pOldEmitters = g_pEmitterHost;
        g_pEmitterHost = &GetParticleDefTable();
    }

    void TearDown() override
    {
        g_pEmitterHost = m_pOldEmitters;
        GetParticleDefTable().ClearParticleDefs();
        // The slots are cleared, not deleted, and before the base TearDown, so they do not point
        // at file systems that are gone.
        for (IFileSystem*& pFs : g_pFileSystem)
            pFs = nullptr;  // the engine's own
        CreatureViewTest::TearDown();
    }

    // The caller must call Release on the view. Returns null when creation fails, so check before
    // use.
    CCreatureView* Beast()
    {
        auto* pView = static_cast<CCreatureView*>(g_pBasicMgr->CreateItem(CID_MONSTER_VIEW, &BEAST, sizeof(BEAST)));
        if (pView)
            pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);  // not waiting for the fade-in
        return pView;
    }

    // The topmost row of cell c that is not the back colour; CELL_H when there is none.
    int TopRow(int c)
    {
        for (int y = 0; y < CELL_H; ++y)
            for (int x = c * CELL_W; x < (c + 1) * CELL_W; ++x)
                if (Pixel(x, y) != EMPTY)
                    return y;
        return CELL_H;
    }

    IEmitterHost* m_pOldEmitters = nullptr;
    test::SeededRandom m_Random;
};

TEST_F(ParticleSampleTest, EmbersRiseAboveTheBeastAndFrostShowsOnIt)
{
    ASSERT_TRUE(LoadParticleFile("Particle.res"));
    CParticleDefTable& table = GetParticleDefTable();
    // Asserted, because the lines below dereference definitions 1 and 2.
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_STREQ(table.FindParticleDef(1)->GetName(), "Embers");
    EXPECT_EQ(table.FindParticleDef(1)->m_lResID, 95501);
    EXPECT_STREQ(table.FindParticleDef(2)->GetName(), "Frost");

    CCreatureView* views[3] = {Beast(), Beast(), Beast()};
    for (CCreatureView* pView : views)
        ASSERT_NE(pView, nullptr);
    // The first argument switches the status on (1) or off (0), the second names the status view.
    views[1]->OnCommand(ViewCmd::ShowStatus, 1, 4);
    views[2]->OnCommand(ViewCmd::ShowStatus, 1, 5);
    // Embers on the body and the head, frost on the body.
    EXPECT_NE(views[1]->GetPartEmitter(3), nullptr);
    EXPECT_NE(views[1]->GetPartEmitter(1), nullptr);
    EXPECT_NE(views[2]->GetPartEmitter(3), nullptr);
    EXPECT_EQ(views[2]->GetPartEmitter(1), nullptr);

    UseCanvas(3 * CELL_W, CELL_H, EMPTY);
    // All three face the same way, so apart from the particles their pictures can be compared
    // pixel by pixel.
    for (CCreatureView* pView : views)
        pView->SetFacing(4);
    // Enough frames for sparks aged 15 or more to stand beside new ones. The canvas is cleared
    // each time, so the checks below see the last frame alone.
    for (int lFrame = 0; lFrame < 24; ++lFrame) {
        ClearCanvas();
        for (int c = 0; c < 3; ++c)
            views[c]->Draw(m_pCanvas, POINT{c * CELL_W + CELL_W / 2, FEET_Y}, 0);
    }
    // An empty cell gives CELL_H, 200, which also fails this check.
    ASSERT_LT(TopRow(0), FEET_Y) << "the beast shows";
    // The sparks of the head: the old ones stand well above the new ones.
    const CParticleEmitter* pHead = views[1]->GetPartEmitter(1);
    ASSERT_NE(pHead, nullptr);
    float fNewY = 0, fOldY = 0;
    int nNew = 0, nOld = 0;
    for (int32_t i = 0; i < pHead->GetCount(); ++i) {
        const SParticle& p = pHead->GetParticle(i);
        // Ages 3 to 14 count for neither group, which keeps the two averages apart.
        if (p.byAge <= 2)
            fNewY += p.fY, ++nNew;
        else if (p.byAge >= 15)
            fOldY += p.fY, ++nOld;
    }
    // Both counts are divisors below, so they must not be zero.
    ASSERT_GT(nNew, 0);
    ASSERT_GT(nOld, 0);
    // y grows downwards, so rising means a smaller average, here by more than 5 pixels.
    EXPECT_LT(fOldY / nOld, fNewY / nNew - 5) << "embers rise";
    int nEmbers = 0, nFlakes = 0;
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            // The plain beast in cell 0 is the reference: each pixel that differs at the same
            // offset in another cell counts as a particle's.
            nEmbers += Pixel(x, y) != Pixel(CELL_W + x, y);
            nFlakes += Pixel(x, y) != Pixel(2 * CELL_W + x, y);
        }
    EXPECT_GT(nEmbers, 20) << "sparks show on the burning beast";
    EXPECT_GT(nFlakes, 20) << "flakes show on the frosted beast";

    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "particles.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    // A BMP file's two headers take 14 + 40 = 54 bytes, so a larger file holds pixels as well.
    EXPECT_GT(std::filesystem::file_size(strPath), 54u);

    views[1]->OnCommand(ViewCmd::ShowStatus, 0, 4);
    EXPECT_EQ(views[1]->GetPartEmitter(3), nullptr);
    for (CCreatureView* pView : views)
        pView->Release();
}

}  // namespace
