/*
 * Tests labels, check boxes, radios with their groups, and static pictures, each built from a
 * short script text. Drawing is checked on recorded texts and lines or on single canvas pixels,
 * and the test images have plain colours so that one pixel tells which cell or tile was drawn.
 * Input is sent as clicks at canvas positions, and a signal log shows what was reported and in
 * which order. Tests that loop over cases destroy their controls at the end of each round, so that
 * the next one starts with an empty window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ControlKit.h"

namespace {

using test::Rgb;

constexpr uint16_t CELL[4] = {0x001F, 0x07E0, 0x8410, 0xF800};  // off, on, off disabled, on disabled
constexpr uint16_t TILE = 0x07E0;
constexpr uint16_t TILE_EDGE = 0xF800;

class LabelTest : public test::ControlTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlTest::SetUp());
        // Four 16 x 16 cells of one colour each.
        std::vector<uint16_t> strip(64 * 16);
        // Column x belongs to cell x / 16, so 0 to 15 are off, 16 to 31 on, and the two disabled
        // cells follow.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                strip[static_cast<size_t>(y) * 64 + x] = CELL[x / 16];
        AddPixels("Common\\Check.bmp", 64, 16, strip);
        AddPixels("Common\\Radio.bmp", 64, 16, strip);
        // A tile whose first row and column mark where each copy starts.
        std::vector<uint16_t> tile(30 * 30, TILE);
        for (int i = 0; i < 30; ++i) {
            tile[static_cast<size_t>(i)] = TILE_EDGE;
            tile[static_cast<size_t>(i) * 30] = TILE_EDGE;
        }
        AddPixels("Common\\Gallery\\Tile.bmp", 30, 30, tile);
    }
    // The height of 16 equals that of a state cell, so the cell starts exactly at the radio's own
    // y.
    XRadio* Radio(int x, int y, int nId)
    {
        return Make<XRadio>("R : radio {\n rect = " + std::to_string(x) + ", " + std::to_string(y) +
                                ", 80, 16\n stateimg = \"Common\\Radio.bmp\"\n}\n",
                            nId);
    }
};

// ---- Labels ----

TEST_F(LabelTest, ALabelPlacesItsTextByAlignmentAndDrawsItsRulesBeside)
{
    // Offsets from the label's left edge in drawing order: x1 is the end near the text and x2 the
    // end at the label's edge.
    struct Rule {
        int x1, x2;
    };
    struct Case {
        int nAlign;
        const char* szCaption;
        int nSpaceLine;
        int nTextX;  // from the left edge, -1 for no text
        std::vector<Rule> rules;
    };
    // A label 200 wide at left 10, margin 2; "abcdefghij" is 50 px wide.
    const Case cases[] = {
        {2, "abcdefghij", 1, 148, {{118, 0}}},  // the right rule would start at 228, beyond the edge
        {0, "abcdefghij", 1, 2, {{82, 200}}},   // x - 30 is left of the edge: no left rule
        {1, "abcdefghij", 1, 75, {{45, 0}, {155, 200}}},
        {2, "abcdefghij", 0, 148, {}},
        {0, "", 1, -1, {{0, 0}, {1, 200}}},  // without a text two rules cross the whole width
        {1, "", 1, -1, {{100, 0}, {101, 200}}},
        {2, "", 1, -1, {{200, 0}, {201, 200}}},
    };
    // Rules keep 30 px from the text. Centred, the text starts at (200 - 50) / 2 = 75 and ends at
    // 125, so the rules begin at 45 and 155. Right-aligned it starts at 200 - 2 - 50 = 148, which
    // leaves room for the left rule alone, from 118.
    for (const Case& c : cases) {
        auto* pLabel = Make<XLabel>("L : label {\n rect = 10, 20, 200, 30\n forecolor = 255, 255, 0\n"
                                    " backcolor = 0, 0, 80\n align = " +
                                    std::to_string(c.nAlign) + "\n caption = \"" + c.szCaption +
                                    "\"\n SpaceLine = " + std::to_string(c.nSpaceLine) + "\n}\n");
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->GetMargin(), 2);
        PaintRecorded();
        const std::string strWhat = std::to_string(c.nAlign) + " '" + c.szCaption + "'";
        if (c.nTextX >= 0) {
            ASSERT_EQ(m_recorder.texts.size(), 1u) << strWhat;
            EXPECT_EQ(m_recorder.texts[0].x, 10 + c.nTextX) << strWhat;
            // The label spans y 20 to 50. The text at 30 and the rules at 35, the middle of the
            // label, fit a text 10 px high.
            EXPECT_EQ(m_recorder.texts[0].y, 30) << strWhat;
            EXPECT_TRUE(m_recorder.texts[0].bOutline) << strWhat;
            EXPECT_EQ(m_recorder.texts[0].wColor, Rgb(255, 255, 0)) << strWhat;
        } else {
            EXPECT_TRUE(m_recorder.texts.empty()) << strWhat;
        }
        // The count is asserted before the loop, which would otherwise index past the recorded
        // lines.
        ASSERT_EQ(m_recorder.lines.size(), c.rules.size()) << strWhat;
        for (size_t i = 0; i < c.rules.size(); ++i) {
            const test::DrawnLine& l = m_recorder.lines[i];
            EXPECT_EQ(l.x1, 10 + c.rules[i].x1) << strWhat << " rule " << i;
            EXPECT_EQ(l.x2, 10 + c.rules[i].x2) << strWhat << " rule " << i;
            EXPECT_EQ(l.y1, 35) << strWhat;
            // Rules take the text's colour.
            EXPECT_EQ(l.wColor, Rgb(255, 255, 0)) << strWhat;
        }
        pLabel->Destroy();
    }
}

// ---- Check boxes ----

TEST_F(LabelTest, ACheckBoxDrawsTheCellOfItsStateCentredBesideItsCaption)
{
    struct Case {
        int nCheck;
        bool bEnabled;
        uint16_t wCell;
    };
    // The value 5 must draw the same cell as 1, because any value but zero counts as checked.
    // Being disabled moves the choice two cells on.
    const Case cases[] = {{0, true, CELL[0]}, {5, true, CELL[1]}, {0, false, CELL[2]}, {1, false, CELL[3]}};
    for (const Case& c : cases) {
        auto* pBox = Make<XCheckBox>(
            "C : checkbox {\n rect = 10, 10, 100, 20\n stateimg = \"Common\\Check.bmp\"\n caption = \"Sound\"\n}\n");
        ASSERT_NE(pBox, nullptr);
        pBox->SetCheck(c.nCheck);
        pBox->Enable(c.bEnabled);
        // The canvas is wiped for each case, since the background pixels checked below must not
        // hold an earlier drawing.
        ClearCanvas();
        PaintRecorded();
        // The 16 x 16 cell at (10, 12): two rows above and below it stay as they were.
        EXPECT_EQ(Pixel(10, 12), c.wCell) << c.nCheck << c.bEnabled;
        // The box is 20 high and the cell 16, so it starts at 10 + (20 - 16) / 2 = 12 and its last
        // pixel is (25, 27). The next column already shows the background.
        EXPECT_EQ(Pixel(25, 27), c.wCell) << c.nCheck << c.bEnabled;
        EXPECT_EQ(Pixel(26, 20), test::BACK) << c.nCheck << c.bEnabled;
        EXPECT_EQ(Pixel(10, 11), test::BACK) << c.nCheck << c.bEnabled;
        EXPECT_EQ(Pixel(10, 28), test::BACK) << c.nCheck << c.bEnabled;
        // The caption 5 px after the cell.
        ASSERT_EQ(TextsOf("Sound").size(), 1u);
        EXPECT_EQ(TextsOf("Sound")[0].x, 10 + 16 + 5);
        EXPECT_EQ(TextsOf("Sound")[0].y, 15);
        pBox->Destroy();
    }
}

TEST_F(LabelTest, ACheckBoxClickTogglesAndSignalsButNotWhileDisabled)
{
    auto* pBox = Make<XCheckBox>(
        "C : checkbox {\n rect = 10, 10, 100, 20\n stateimg = \"Common\\Check.bmp\"\n forecolor = 1, 2\n}\n");
    ASSERT_NE(pBox, nullptr);
    // A colour not given whole leaves the fore colour alone.
    EXPECT_EQ(pBox->GetForeColor().GetWord(), 0xFFFF);
    test::SignalLog log;
    pBox->m_sigCheck.connect(&log, &test::SignalLog::OnInt);
    // Setting the state from code sends no signal; the log fills from clicks alone.
    pBox->SetCheck(5);
    EXPECT_TRUE(log.events.empty());

    // The first click turns 5 into 0 and the second turns 0 into 1, not back into 5. A click thus
    // leaves a plain 0 or 1 behind.
    Click(20, 15);
    EXPECT_EQ(pBox->GetCheck(), 0);
    Click(20, 15);
    EXPECT_EQ(pBox->GetCheck(), 1);
    // Pressed inside, released outside: nothing.
    LDown(20, 15);
    // The box covers (10, 10) to (110, 30), so the release at (200, 150) is well outside it.
    LUp(200, 150);
    EXPECT_EQ(pBox->GetCheck(), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"int0", "int1"}));

    pBox->Enable(false);
    Click(20, 15);
    EXPECT_EQ(pBox->GetCheck(), 1);
    EXPECT_EQ(log.events.size(), 2u);
}

// ---- Radios ----

TEST_F(LabelTest, ClickingARadioChecksOnlyItAndTellsTheGroupFirst)
{
    // Id and position in the group are the same number for these three, so the "int1" expected
    // below fits either.
    XRadio* radios[3] = {Radio(10, 10, 0), Radio(10, 30, 1), Radio(10, 50, 2)};
    auto* pGroup = new XRadioGroup;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(radios[i], nullptr);
        // Add returns the number of radios after adding, so the first call gives 1, while IndexOf
        // below counts from 0.
        EXPECT_EQ(pGroup->Add(radios[i]), i + 1);
    }
    radios[0]->SetCheck(1);
    EXPECT_EQ(pGroup->GetChecked(), radios[0]);
    EXPECT_EQ(pGroup->IndexOf(radios[2]), 2);

    test::SignalLog log;
    pGroup->m_sigSelect.connect(&log, &test::SignalLog::OnInt);
    radios[1]->m_sigSelect.connect(&log, &test::SignalLog::OnSelect);
    Click(20, 35);
    // The shared log keeps the order of both signals: the group's comes before the radio's own.
    EXPECT_EQ(log.events, (std::vector<std::string>{"int1", "select"}));
    EXPECT_EQ(radios[0]->GetCheck(), 0);
    EXPECT_EQ(radios[1]->GetCheck(), 1);
    EXPECT_EQ(radios[2]->GetCheck(), 0);
    EXPECT_EQ(pGroup->GetChecked(), radios[1]);

    // Checked already, it is selected again.
    Click(20, 35);
    // The second click adds the same two events again, although the radio was already checked.
    EXPECT_EQ(log.events.size(), 4u);

    // The radio's own cell and caption gap.
    ClearCanvas();
    PaintRecorded();
    EXPECT_EQ(Pixel(10, 30), CELL[1]);
    EXPECT_EQ(Pixel(10, 10), CELL[0]);

    // The group goes with its last radio (the leak check holds it to that).
    radios[0]->Destroy();
    radios[2]->Destroy();
    // With two radios gone the group still stands and still serves the third. After the last
    // Destroy below, pGroup must not be used any more.
    EXPECT_EQ(pGroup->GetCount(), 1);
    EXPECT_EQ(radios[1]->GetGroup(), pGroup);
    radios[1]->Destroy();
}

TEST_F(LabelTest, ARadioOutsideAGroupIgnoresClicks)
{
    // The click at (20, 15) does lie on the radio, so it is the missing group that keeps it
    // unchecked and silent.
    XRadio* pRadio = Radio(10, 10, 0);
    ASSERT_NE(pRadio, nullptr);
    test::SignalLog log;
    pRadio->m_sigSelect.connect(&log, &test::SignalLog::OnSelect);
    Click(20, 15);
    EXPECT_EQ(pRadio->GetCheck(), 0);
    EXPECT_TRUE(log.events.empty());
}

// A radiogroup entry makes no window of its own. Its radios become children of the parent window
// and are tied together by a shared group object.
TEST_F(LabelTest, ARadioGroupEntryBuildsItsRadiosAndDestroysAnyOtherChild)
{
    const char* const szRadio = " : radio {\n rect = 10, 10, 80, 16\n stateimg = \"Common\\Radio.bmp\"\n}\n";
    struct Case {
        std::string strChildren;
        std::vector<int> ids;
        int nChecked;  // the id of the one checked radio
        int nErrors;
    };
    const Case cases[] = {
        {std::string("Easy") + szRadio + "Normal" + szRadio + "Hard" + szRadio, {40, 41, 42}, 41, 0},
        // A button among them is no radio: reported and gone; the indexes keep counting.
        {std::string("Easy") + szRadio + "Oops : button {\n rect = 0, 0, 10, 10\n}\n" + "Hard" + szRadio, {40, 42}, 42,
         1},
        {"Oops : label {\n rect = 0, 0, 10, 10\n}\n", {}, 0, 1},
    };
    for (const Case& c : cases) {
        // Ids are ten times the number handed to the build plus the child's index, so 4 gives 40,
        // 41 and 42. The remainder by 10 turns the expected id back into the index for the script.
        IResNode* pNode = Script("G : radiogroup {\n checkindex = " + std::to_string(c.nChecked % 10) + "\n" +
                                 c.strChildren + "}\n");
        ASSERT_NE(pNode, nullptr);
        // Only errors reported by the build itself are to be counted.
        m_log.errors.clear();
        // The null result is the normal outcome here, not a failure; the radios are found through
        // the parent.
        EXPECT_EQ(g_wndTypeRadioGroup.pfnBuild(m_pWnd, pNode, 4), nullptr);
        std::vector<int> ids;
        XRadioGroup* pGroup = nullptr;
        for (XControlBase* pChild : m_pWnd->GetChildren()) {
            auto* pRadio = dynamic_cast<XRadio*>(pChild);
            ASSERT_NE(pRadio, nullptr);
            ids.push_back(pRadio->GetID());
            // Comparing two truth values checks both directions: the chosen radio is checked and
            // no other one is.
            EXPECT_EQ(pRadio->GetCheck() != 0, pRadio->GetID() == c.nChecked) << pRadio->GetID();
            EXPECT_NE(pRadio->GetGroup(), nullptr);
            pGroup = pRadio->GetGroup();
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(static_cast<int>(m_log.errors.size()), c.nErrors);
        if (pGroup) {
            // The loop kept the group of the last radio. Its count equals the number of radios, so
            // they all share this one group.
            EXPECT_EQ(pGroup->GetCount(), static_cast<int>(c.ids.size()));
            EXPECT_EQ(pGroup->GetChecked()->GetID(), c.nChecked);
        }
        // Destroying a child takes it out of the list, so the loop asks for the front anew each
        // time. A range loop would run on an iterator that is no longer valid.
        while (!m_pWnd->GetChildren().empty())
            m_pWnd->GetChildren().front()->Destroy();
    }
}

// ---- Static pictures ----

TEST_F(LabelTest, ATiledPictureRepeatsOverTheRectangleCutAtItsEdges)
{
    // The row at y = 15 is the sixth of a tile, clear of its marked first row, so red there comes
    // from the first column of a copy alone.
    auto* pTiled = Make<XStaticBitmap>(
        "P : staticbitmap {\n rect = 10, 10, 100, 50\n src = \"Common\\Gallery\\Tile.bmp\"\n stretch = 1\n}\n");
    ASSERT_NE(pTiled, nullptr);
    EXPECT_EQ(pTiled->GetStretch(), 1);
    Paint();
    // Four columns starting at 0, 30, 60 and 90, the last 10 wide; two rows, the second 20 tall.
    for (int x : {0, 30, 60, 90})
        EXPECT_EQ(Pixel(10 + x, 15), TILE_EDGE) << x;
    for (int y : {0, 30})
        EXPECT_EQ(Pixel(15, 10 + y), TILE_EDGE) << y;
    // The last pixel inside is column 9 and row 19 of the cut corner tile, so it has the plain
    // colour. One pixel further the background begins.
    EXPECT_EQ(Pixel(10 + 99, 10 + 49), TILE);
    EXPECT_EQ(Pixel(10 + 100, 15), test::BACK);
    EXPECT_EQ(Pixel(15, 10 + 50), test::BACK);
    pTiled->Destroy();

    // Without "stretch" the picture sits once at the corner.
    ClearCanvas();
    // The canvas was cleared because the tiles drawn before would still cover the places expected
    // to be empty now.
    auto* pPlain =
        Make<XStaticBitmap>("P : staticbitmap {\n rect = 10, 10, 100, 50\n src = \"Common\\Gallery\\Tile.bmp\"\n}\n");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetStretch(), 0);
    Paint();
    EXPECT_EQ(Pixel(10, 15), TILE_EDGE);
    // Column 29 and row 29 are the last of the single 30 x 30 copy, and the rest of the 100 x 50
    // rectangle stays untouched.
    EXPECT_EQ(Pixel(10 + 29, 10 + 29), TILE);
    EXPECT_EQ(Pixel(10 + 30, 15), test::BACK);
    EXPECT_EQ(Pixel(15, 10 + 30), test::BACK);
}

}  // namespace
