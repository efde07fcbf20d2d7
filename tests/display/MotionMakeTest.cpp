/*
 * Checks the makers that move things over the map: flights that carry a magic, links of segments
 * between two views, item moves and thrown souls. A test fills in parameters, hands the maker a
 * Sink, starts it and advances time in ticks of 5 ms. The maker calls OnMakeEnd, and the Sink
 * stores the report with the fixture's tick number, so positions and times can be compared with
 * figures worked out by hand. Makers may delete themselves or be deleted inside a report, so the
 * tests touch them afterwards only where they must still exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/FunMath.h"
#include "display/CreatureView.h"
#include "display/LinkMake.h"
#include "display/MakeResponse.h"
#include "display/Magic.h"
#include "display/MagicSoul.h"
#include "display/MapItemMoveMake.h"
#include "display/RadialMake.h"
#include "display/SoulMake.h"
#include "display/ViewProxy.h"
#include "engine/TimeAxis.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/SeededRandom.h"

namespace {

constexpr int32_t FLIGHT = 700;   // two frames: without repeat it would end after 20 ms
constexpr int32_t TRAIL = 701;    // frames slow enough to stay for a whole test
constexpr int32_t TRAIL2 = 702;
constexpr int32_t SEGMENT = 703;
constexpr int32_t SOUL = 704;

// The recording map with a view: screen points are the world shifted by the view's corner.
class FlightMap : public test::ItemMap {
public:
    // Every item is passed on to the base map; a magic with a watched id is noted first. Filtering
    // by id keeps the magic a flight carries out of the list of its trails.
    bool AddItem(const POINT& ptTile, CMapItem* pItem) override
    {
        if (auto* pMagic = dynamic_cast<CMagic*>(pItem); pMagic && m_WatchIds.count(pMagic->GetMagicID()))
            m_Watched.push_back(pMagic);
        return ItemMap::AddItem(ptTile, pItem);
    }
    // Only the view's corner is added, without scaling: with the corner at (300, 100), screen
    // point (10, 20) is world point (310, 120).
    POINT ScreenToWorld(const POINT& pt) const override { return POINT{pt.x + m_rcView.left, pt.y + m_rcView.top}; }
    const RECT& GetViewRect() const override { return m_rcView; }

    // With the corner at (0, 0) screen and world points are the same. Tests that need a near edge
    // or a shifted corner set their own.
    RECT m_rcView{0, 0, 4096, 2048};
    std::set<int32_t> m_WatchIds;  // magics of these ids are written down as they are filed
    // Plain pointers, good only while the magics live; the slow frames of the trails see to that
    // until the test releases them.
    std::vector<CMagic*> m_Watched;
};

struct SReport {
    MakeEnd eKind;
    // Kept only to compare addresses, since the maker may be gone by the time a test reads the
    // report.
    CCallbackObj* pMaker;
    POINT pt;
    int32_t lExtra;
    int nTick;
};

// Stores the report before it answers, so a callback may delete the maker: everything of use has
// been copied by then.
class Sink : public IMakeResponse {
public:
    explicit Sink(const int* pTick) : m_pTick(pTick) {}
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override
    {
        m_Reports.push_back({eKind, pMaker, POINT{x, y}, lExtra, *m_pTick});
        // A callback, when set, takes the place of the fixed answer.
        return m_OnReport ? m_OnReport(eKind, pMaker) : m_lAnswer;
    }
    int Count(MakeEnd eKind) const
    {
        int n = 0;
        for (const SReport& r : m_Reports)
            n += r.eKind == eKind;
        return n;
    }

    // A pointer and not a copy, so that the sink sees each step and each reset of the fixture's
    // counter.
    const int* m_pTick;
    // At 0 a tracking flight flies on after its arrival; at 1 it ends without a further report.
    int32_t m_lAnswer = 0;
    std::function<int32_t(MakeEnd, CCallbackObj*)> m_OnReport;
    std::vector<SReport> m_Reports;
};

POINT RealWorld(CMapItem& item)
{
    POINT pt;
    item.GetRealWorld(pt);
    return pt;
}

class MotionMakeTest : public test::CreatureViewTest {
protected:
    // Tiles are 64 x 32: tile (2, 10) is world (128, 320).
    static constexpr POINT START_TILE{2, 10};
    static constexpr POINT START_WORLD{128, 320};

    void SetUp() override
    {
        CreatureViewTest::SetUp();
        if (HasFatalFailure())
            return;
        // Done after the base SetUp, so that the items of the tests are filed on the recording
        // map.
        g_pMapItemHost = &m_Flights;
        AddMagic(FLIGHT, 2, "Delay = 10");
        AddMagic(TRAIL, 4, "Delay = 10000");
        AddMagic(TRAIL2, 4, "Delay = 10000");
        AddMagic(SEGMENT, 1, "Delay = 10");
        AddMagic(SOUL, 4, "Delay = 10");
        AddMagic(CMagicSoul::OUTER_MAGIC, 12, "Delay = 10");
        // Loading comes last because the magics have to be in the data before it is read.
        ASSERT_TRUE(LoadViewData());
    }

    // 5 ms ticks of both axes.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // Counted before time moves, so a report made within the tick carries that tick's
            // number, the first being 1.
            ++m_nTick;
            Tick(5);
        }
    }

    // The common flight of these tests: 100 ms gives 576 / 100 = 5.76 points a tick across.
    // Stopping at the target, tracking, acceleration and trails are added by the tests that need
    // them.
    static SRadialMakeParam Flight(POINT ptTarget, int32_t lTime = 100)
    {
        SRadialMakeParam p;
        p.ptStartTile = START_TILE;
        p.ptTargetTile = ptTarget;
        p.lMagicID = FLIGHT;
        p.lTravelTime = lTime;
        // Negative is up: the carried magic is drawn 40 pixels above its ground point.
        p.lHeight = -40;
        return p;
    }

    // The flight lives on the heap because it can delete itself at its end; a test deletes it only
    // where it is still flying. The sink, which may be null, is set before the start so that no
    // report is lost.
    CRadialMake* StartFlight(const SRadialMakeParam& p, IMakeResponse* pSink)
    {
        CRadialMake* pFlight = new CRadialMake;
        EXPECT_TRUE(pFlight->Create(p));
        pFlight->SetResponse(pSink);
        pFlight->StartRadial();
        return pFlight;
    }

    FlightMap m_Flights;
    int m_nTick = 0;
    Sink m_Sink{&m_nTick};
};

// A straight flight of speed v (576 / travel time) and acceleration a (the value / 200) walks
// round(f x (k v + a k (k + 1) / 2)) points in k ticks, f being the line's step factor:
// 1 across, 0.5 down, 0.375 on the diagonal of the isometric map.
TEST_F(MotionMakeTest, FlightWalksItsLineAtItsSpeedAndArrivesOnTime)
{
    struct Case {
        const char* szName;
        int32_t lTime;
        int32_t lAccel;
        POINT ptTarget;
        POINT ptDir;
        int32_t lSteps[3];  // after 1, 5 and 20 ticks; -1 once arrived
        int nArrival;
    };
    // Every target lies 640 points off along its axis. Across, 640 / 5.76 = 111.1, so the flight
    // arrives on tick 112. An acceleration of 20 makes a = 0.1, and 20 ticks then give 115.2 + 0.1
    // x 210 = 136.2, rounded to 136.
    const Case cases[] = {
        {"across", 100, 0, {12, 10}, {1, 0}, {6, 29, 115}, 112},
        {"across, fast", 40, 0, {12, 10}, {1, 0}, {14, 72, 288}, 45},
        {"across, accelerating", 100, 20, {12, 10}, {1, 0}, {6, 30, 136}, 70},
        {"down", 100, 0, {2, 30}, {0, 1}, {3, 14, 58}, 223},
        {"diagonal", 100, 0, {12, 30}, {1, 1}, {2, 11, 43}, 297},
        {"diagonal, slow, accelerating", 250, 10, {12, 30}, {1, 1}, {1, 5, 21}, 219},
        {"one millisecond", 1, 0, {12, 10}, {1, 0}, {576, -1, -1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_Sink.m_Reports.clear();
        m_nTick = 0;
        SRadialMakeParam p = Flight(c.ptTarget, c.lTime);
        p.lAccel = c.lAccel;
        // Without this the flight would pass its target and go on until it is off the screen.
        p.bStopAtEnd = TRUE;
        CRadialMake* pFlight = StartFlight(p, &m_Sink);
        const int kAt[3] = {1, 5, 20};
        for (int i = 0; i < 3; ++i) {
            // Goes to an absolute tick: steps of 1, 4 and 15 reach ticks 1, 5 and 20.
            Step(kAt[i] - m_nTick);
            // The flight has arrived and deleted itself by now, so only the sink may be asked.
            if (c.lSteps[i] < 0) {
                EXPECT_FALSE(m_Sink.m_Reports.empty());
                continue;
            }
            ASSERT_TRUE(m_Sink.m_Reports.empty()) << "tick " << kAt[i];
            const POINT ptWant{START_WORLD.x + c.ptDir.x * c.lSteps[i], START_WORLD.y + c.ptDir.y * c.lSteps[i]};
            EXPECT_EQ(pFlight->GetCurPos().x, ptWant.x) << "tick " << kAt[i];
            EXPECT_EQ(pFlight->GetCurPos().y, ptWant.y) << "tick " << kAt[i];
            // The carried magic is filed at the flight's tile and drawn at its height.
            const CMagicLife* pMagic = pFlight->GetMagic();
            EXPECT_EQ(RealWorld(*const_cast<CMagicLife*>(pMagic)).x, ptWant.x);
            EXPECT_EQ(pMagic->GetTile().x, pFlight->GetCurTile().x);
            EXPECT_EQ(pMagic->GetDrawOffset().y, -40);
        }
        // The limit turns a flight that never arrives into a failure instead of an endless loop.
        while (m_Sink.m_Reports.empty() && m_nTick < 1000)
            Step();
        ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
        const SReport& r = m_Sink.m_Reports[0];
        EXPECT_EQ(r.eKind, MakeEnd::Done) << "told by the flight's end";
        EXPECT_EQ(r.pMaker, pFlight);
        EXPECT_EQ(r.nTick, c.nArrival);
        // The last step is cut at the target: 112 full steps would come to 645 points, not 640.
        EXPECT_EQ(r.pt.x, c.ptTarget.x * 64);
        EXPECT_EQ(r.pt.y, c.ptTarget.y * 32);
        EXPECT_EQ(r.lExtra, -40) << "the height";
        Step(10);  // a timer left behind would reach freed memory
    }
}

// The view walks 2 pixels a tick to the right; the flight aims at where the view stood when it
// last entered a tile, not where it walks now.
TEST_F(MotionMakeTest, TrackingFlightTurnsWhenItsViewChangesTileAndReportsItsArrival)
{
    for (int32_t lAnswer : {0, 1}) {
        SCOPED_TRACE(lAnswer);
        m_Sink.m_Reports.clear();
        m_Sink.m_lAnswer = lAnswer;
        test::TestView* pView = NewView();
        // Sets the view walking, so that its tile changes while the flight is under way.
        CViewProxy(pView).SetDir(2);
        CRadialMake* pFlight = StartFlight(Flight(POINT{10, 10}), &m_Sink);
        pFlight->SetTrackTarget(pView);
        // The places where the view stood on entering a tile, the last of which is the flight's
        // aim.
        std::vector<POINT> aims;
        // No real tile has this value, so the first round notes the view's place as well.
        POINT ptLastTile{-1, -1};
        while (m_Sink.m_Reports.empty() && m_nTick < 1000) {
            Step();
            const POINT ptTile = pView->GetTile();
            if (ptTile.x != ptLastTile.x || ptTile.y != ptLastTile.y) {
                ptLastTile = ptTile;
                aims.push_back(RealWorld(*pView));
            }
            // Once it has reported, a flight answered with 1 no longer exists, so it is asked only
            // while there is no report.
            if (m_Sink.m_Reports.empty()) {
                ASSERT_TRUE(pFlight->IsTracking());
            }
        }
        ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
        EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::Arrived);
        EXPECT_EQ(m_Sink.m_Reports[0].pMaker, pFlight);
        EXPECT_GE(aims.size(), 3u) << "the view crossed tiles on the way";
        if (lAnswer == 0) {
            EXPECT_EQ(pFlight->GetCurPos().x, aims.back().x);
            EXPECT_EQ(pFlight->GetCurPos().y, aims.back().y);
            EXPECT_FALSE(pFlight->IsTracking());
            const POINT ptAt = pFlight->GetCurPos();
            Step(5);
            EXPECT_GT(pFlight->GetCurPos().x, ptAt.x) << "flies on past the point";
            EXPECT_EQ(m_Sink.m_Reports.size(), 1u);
            // Deleting a flight that is still under way makes it report Done as well.
            delete pFlight;
            EXPECT_EQ(m_Sink.Count(MakeEnd::Done), 1);
        } else {
            // Nothing is deleted here: the flight has already done it, and a timer left behind
            // would fire in these ticks.
            Step(10);
            EXPECT_EQ(m_Sink.m_Reports.size(), 1u) << "answer 1: gone without a word more";
        }
        delete pView;
    }
}

TEST_F(MotionMakeTest, TrackingFlightWhoseViewDiesReportsOnceAndFliesOn)
{
    test::TestView* pView = NewView();
    // At 576 / 400 = 1.44 points a tick the flight has covered only about 14 of its 512 points
    // when the view dies.
    CRadialMake* pFlight = StartFlight(Flight(POINT{10, 10}, 400), &m_Sink);
    pFlight->SetTrackTarget(pView);
    Step(10);
    delete pView;
    // The view's deletion itself reports nothing. The flight notices on its next tick, hence a
    // report on tick 11 after 10 steps.
    EXPECT_TRUE(m_Sink.m_Reports.empty());
    const POINT ptAt = pFlight->GetCurPos();
    Step();
    ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
    EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::TargetGone);
    EXPECT_EQ(m_Sink.m_Reports[0].nTick, 11);
    EXPECT_FALSE(pFlight->IsTracking());
    // With no target left the flight keeps going, and the loss is not reported a second time.
    Step(5);
    EXPECT_NE(pFlight->GetCurPos().x, ptAt.x);
    EXPECT_EQ(m_Sink.m_Reports.size(), 1u);
    delete pFlight;
    EXPECT_EQ(m_Sink.Count(MakeEnd::Done), 1);
}

// From (128, 320) at 5.76 pixels a tick the flight passes its target (640, 320) at tick 89 and
// leaves the view (x 1024) at tick 157; outside, the counter grows by 5 a tick (5.76 cut to a
// whole number each time) and passes 500 on the 101st tick out.
TEST_F(MotionMakeTest, UntrackedFlightPassesItsTargetAndEndsOffScreen)
{
    // A near right edge, so that the flight leaves the view within the test.
    m_Flights.m_rcView = RECT{0, 0, 1024, 600};
    for (bool bSink : {true, false}) {
        SCOPED_TRACE(bSink);
        m_nTick = 0;
        m_Sink.m_Reports.clear();
        CRadialMake* pFlight = StartFlight(Flight(POINT{10, 10}), bSink ? &m_Sink : nullptr);
        EXPECT_TRUE(pFlight->CanHit(7));
        // The flight remembers the ids it has hit, so the same 7 is refused the second time.
        pFlight->SetHit(7);
        EXPECT_FALSE(pFlight->CanHit(7));
        Step(100);
        EXPECT_GT(pFlight->GetCurPos().x, 640);
        // Tick 250 is well past the edge but short of the end on tick 257, so there must still be
        // no report.
        Step(150);
        EXPECT_TRUE(m_Sink.m_Reports.empty());
        Step(10);
        if (!bSink)
            continue;  // gone by itself: a leak or a stale timer would show
        ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
        const SReport& r = m_Sink.m_Reports[0];
        EXPECT_EQ(r.eKind, MakeEnd::Done);
        EXPECT_EQ(r.nTick, 257);
        // The point is that of 256 steps: 256 x 5.76 = 1474.56, rounded to 1475.
        EXPECT_EQ(r.pt.x, 128 + 1475);
        EXPECT_EQ(r.pt.y, 320);
    }
}

TEST_F(MotionMakeTest, TrailsAreDroppedEveryIntervalWithTheSeededSpread)
{
    m_Flights.m_WatchIds = {TRAIL, TRAIL2};
    test::SeededRandom random;
    // The trail points of a flight after 20 ticks: 115 steps, a trail before steps 0, 6 .. 114.
    auto run = [&](int32_t lSpread, uint32_t uSeed, int32_t lSecond) {
        // Seeded anew for each run, so that a run depends on its own seed and not on the draws of
        // the run before.
        random.Reseed(uSeed);
        m_Flights.m_Watched.clear();
        SRadialMakeParam p = Flight(POINT{12, 10});
        p.lTrailMagicID = TRAIL;
        p.lTrailMagicID2 = lSecond;
        p.lTrailInterval = 6;
        p.lTrailSpread = lSpread;
        CRadialMake* pFlight = StartFlight(p, nullptr);
        Step(20);
        // Deleted before the points are read, so no trail can be added; those already dropped
        // stay, at 10000 ms a frame.
        delete pFlight;
        std::vector<POINT> points, second;
        for (CMagic* pTrail : m_Flights.m_Watched) {
            (pTrail->GetMagicID() == TRAIL ? points : second).push_back(RealWorld(*pTrail));
            EXPECT_EQ(pTrail->GetDrawOffset().y, -40) << "at the flight's height";
        }
        EXPECT_EQ(second.size(), lSecond ? points.size() : 0u);
        for (size_t i = 0; i < second.size() && i < points.size(); ++i) {
            EXPECT_EQ(second[i].x, points[i].x) << "both trails at one point";
            EXPECT_EQ(second[i].y, points[i].y);
        }
        // Nothing else ends the trails during the test, so each run releases its own before the
        // next clears the list.
        for (CMagic* pTrail : m_Flights.m_Watched)
            pTrail->Release();
        return points;
    };
    // Without a spread the points lie exactly 6 apart on the line; this run is the measure for the
    // spread ones.
    const std::vector<POINT> plain = run(0, 1, TRAIL2);
    ASSERT_EQ(plain.size(), 20u);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].x, START_WORLD.x + 6 * static_cast<int32_t>(i));
        EXPECT_EQ(plain[i].y, START_WORLD.y);
    }

    const std::vector<POINT> spread = run(3, 77, 0);
    ASSERT_EQ(spread.size(), 20u);
    bool bMoved = false;
    for (size_t i = 0; i < spread.size(); ++i) {
        const int32_t dx = spread[i].x - plain[i].x, dy = spread[i].y - plain[i].y;
        // The range is half open: a spread of 3 shifts a point by -3 up to 2 on each axis.
        EXPECT_GE(dx, -3);
        EXPECT_LT(dx, 3);
        EXPECT_GE(dy, -3);
        EXPECT_LT(dy, 3);
        bMoved = bMoved || dx != 0 || dy != 0;
    }
    EXPECT_TRUE(bMoved);
    const std::vector<POINT> again = run(3, 77, 0);
    const std::vector<POINT> other = run(3, 78, 0);
    // A repeated seed must give back every point, while for another seed one differing point is
    // enough.
    bool bSame = true, bOther = false;
    for (size_t i = 0; i < spread.size(); ++i) {
        bSame = bSame && again[i].x == spread[i].x && again[i].y == spread[i].y;
        bOther = bOther || other[i].x != spread[i].x || other[i].y != spread[i].y;
    }
    EXPECT_TRUE(bSame) << "the game's seeded random source decides the spread";
    EXPECT_TRUE(bOther);
}

// Views 10 tiles apart on one row: 640 pixels, segments every 10 of them.
TEST_F(MotionMakeTest, LinkGrowsToFullLengthOverItsTimeAndSaysSoOnce)
{
    struct Case {
        int32_t lTime;
        int nFullTick;
    };
    // 100 ms are 20 ticks of 5 ms. A time of 3 ms is shorter than one tick, so that link is
    // complete on its first.
    for (const Case& c : {Case{100, 20}, Case{3, 1}}) {
        SCOPED_TRACE(c.lTime);
        m_nTick = 1;  // StartLink runs the first tick at once
        m_Sink.m_Reports.clear();
        test::TestView* pSrc = NewView();
        test::TestView* pDst = NewView();
        pDst->MoveTo(POINT{20, 10});
        const POINT ptA = RealWorld(*pSrc);
        CLinkMake* pLink = new CLinkMake;
        ASSERT_TRUE(pLink->Create(SLinkMakeParam{pSrc, pDst, c.lTime, 0, SEGMENT, 10}));
        pLink->SetResponse(&m_Sink);
        pLink->StartLink();
        size_t nLast = 0;
        for (;;) {
            std::vector<CMagicLife*> placed;
            for (CMagicLife* pSegment : pLink->GetSegments())
                if (pSegment->IsInMap())
                    placed.push_back(pSegment);
            // The segments run from the source outward, so the last one on the map shows how far
            // the link reaches.
            const int32_t lFar = Fun_GetDistance(ptA, RealWorld(*placed.back()));
            if (m_nTick < c.nFullTick) {
                // The link grows by 640 / 20 = 32 points a tick. On tick 5 it is 160 long, and its
                // last segment must lie from 150 up to but not including 160, within one spacing
                // of the end.
                const int32_t lLength = 640 * m_nTick / 20;
                EXPECT_LT(lFar, lLength) << "tick " << m_nTick;
                EXPECT_GE(lFar, lLength - 10) << "tick " << m_nTick;
                EXPECT_TRUE(m_Sink.m_Reports.empty());
                EXPECT_GE(placed.size(), nLast) << "it only grows";
            } else {
                EXPECT_EQ(lFar, 640) << "full length at tick " << m_nTick;
                // 640 / 10 gives 64 gaps and so 65 segments, one at each end included.
                EXPECT_EQ(placed.size(), 65u);
                // The layer value changes between the fifth and the sixth segment, 40 and 50
                // points from the source.
                EXPECT_EQ(placed[4]->GetLayerValue(), 10);
                EXPECT_EQ(placed[5]->GetLayerValue(), 1000);
            }
            nLast = placed.size();
            // Runs three ticks past full length, so that a repeated report would be caught by the
            // count below.
            if (m_nTick >= c.nFullTick + 3)
                break;
            Step();
        }
        ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
        EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::Linked);
        EXPECT_EQ(m_Sink.m_Reports[0].nTick, c.nFullTick);
        delete pLink;
        delete pSrc;
        delete pDst;
    }
}

TEST_F(MotionMakeTest, LinkEndsWhenItsViewsPartOrOneIsGone)
{
    struct Case {
        const char* szName;
        bool bSink;
        POINT ptDst;
        bool bKillDst;
        int nEndTick;  // of the kind 4 report; 0 at the start
    };
    // NewView puts both views on tile (10, 10), so column 35 is 25 tiles away and column 30 is 20.
    // The first distance breaks the link at the start; the second holds until the target dies.
    const Case cases[] = {
        {"25 tiles apart at the start", true, {35, 10}, false, 0},
        {"25 tiles apart, no sink: gone by itself", false, {35, 10}, false, 0},
        {"20 tiles apart holds; the target view dies", true, {30, 10}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        m_nTick = 0;
        m_Sink.m_Reports.clear();
        test::TestView* pSrc = NewView();
        test::TestView* pDst = NewView();
        pDst->MoveTo(c.ptDst);
        CLinkMake* pLink = new CLinkMake;
        ASSERT_TRUE(pLink->Create(SLinkMakeParam{pSrc, pDst, 100, 0, SEGMENT, 10}));
        pLink->SetResponse(c.bSink ? &m_Sink : nullptr);
        // The owner deletes the link when told.
        m_Sink.m_OnReport = [pLink](MakeEnd eKind, CCallbackObj*) {
            // With a sink the link leaves its deletion to the owner; without one it deletes
            // itself.
            if (eKind == MakeEnd::Broken)
                delete pLink;
            return 0;
        };
        // In the first two cases the link is already gone when this call returns, so pLink is not
        // used again.
        pLink->StartLink();
        Step(3);
        if (c.bKillDst) {
            delete pDst;
            pDst = nullptr;
        }
        Step(5);
        if (c.bSink) {
            ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
            EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::Broken);
            // Three ticks pass before the view is killed, and the link finds out on the fourth.
            EXPECT_EQ(m_Sink.m_Reports[0].nTick, c.nEndTick);
        }
        // The callback still holds the deleted link's address, so it must not outlast the case.
        m_Sink.m_OnReport = nullptr;
        delete pSrc;
        // Null where the case has already killed the target, which delete accepts.
        delete pDst;
    }
}

TEST_F(MotionMakeTest, LinkOwnerMayDeleteTheLinkWhenToldOfItsFullLength)
{
    test::TestView* pSrc = NewView();
    test::TestView* pDst = NewView();
    pDst->MoveTo(POINT{12, 10});
    CLinkMake* pLink = new CLinkMake;
    ASSERT_TRUE(pLink->Create(SLinkMakeParam{pSrc, pDst, 20, 0, SEGMENT, 10}));
    pLink->SetResponse(&m_Sink);
    m_Sink.m_OnReport = [pLink](MakeEnd eKind, CCallbackObj*) {
        if (eKind != MakeEnd::Linked)
            return 0;
        delete pLink;
        // The report is made from within the link's own call, and 1 tells it that the object is
        // gone and nothing of it may be used any more.
        return 1;
    };
    pLink->StartLink();
    // Ticks on well past the deletion, so that a leftover timer or a second report would show.
    Step(10);
    ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
    // 20 ms are four ticks, and StartLink runs the first of them itself, so full length comes on
    // the third step.
    EXPECT_EQ(m_Sink.m_Reports[0].nTick, 3);
    m_Sink.m_OnReport = nullptr;
    delete pSrc;
    delete pDst;
}

// Speeds 0, 0.05, 0.1, 0.15 and 0.2 add up to one half by the fifth tick.
TEST_F(MotionMakeTest, ItemMoveStartsSlowlyAndTakesItsFirstPointAtTheFifthTick)
{
    for (BOOL bOnMap : {FALSE, TRUE}) {
        SCOPED_TRACE(bOnMap);
        m_nTick = 0;
        m_Sink.m_Reports.clear();
        // The answer 1 lets the maker end itself after its report, so the test never deletes
        // pMove.
        m_Sink.m_lAnswer = 1;
        CMagicLife item;
        ASSERT_TRUE(item.Create(SEGMENT));
        item.AddToMap(POINT{5, 5});
        const POINT ptStart = RealWorld(item);
        CMapItemMoveMake* pMove = new CMapItemMoveMake;
        EXPECT_TRUE(pMove->SetItem(&item));
        pMove->SetResponse(&m_Sink);
        SMapItemMoveParam p;
        p.fAccel = 0.05f;
        p.ptTargetWorld = POINT{ptStart.x + 100, ptStart.y};
        p.bOnMap = bOnMap;
        pMove->StartMove(p);
        // Where the item shows: moved on the map, or shifted from the tile it stays filed at.
        auto shown = [&] { return RealWorld(item).x + item.GetDrawOffset().x - ptStart.x; };
        // The ticks on which the shown place changed; the gaps between them shrink as the speed
        // grows by 0.05 a tick.
        std::vector<int> moves;
        int32_t lLast = 0;
        while (m_Sink.m_Reports.empty() && m_nTick < 500) {
            Step();
            if (shown() != lLast)
                moves.push_back(m_nTick);
            lLast = shown();
        }
        ASSERT_GE(moves.size(), 3u);
        EXPECT_EQ(moves[0], 5);
        EXPECT_LT(moves[2] - moves[1], moves[1] - moves[0]) << "ever more often";
        EXPECT_EQ(shown(), 100);
        // Tile 5 starts at x 320, and 100 further is 420, which lies in tile 6 (384 to 447). An
        // item moved only by its drawing offset stays in tile 5.
        EXPECT_EQ(item.GetTile().x, bOnMap ? 6 : 5) << "on the map it changes tiles";
        ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
        EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::Done);
        EXPECT_EQ(m_Sink.m_Reports[0].pMaker, pMove);
        Step(10);  // answer 1: the maker is gone, its timer with it
        EXPECT_EQ(m_Sink.m_Reports.size(), 1u);
        // The item is a local variable, so it has to leave the map before it goes out of scope.
        item.RemoveFromMap();
    }
    m_Sink.m_lAnswer = 0;
}

TEST_F(MotionMakeTest, ItemMoveDeletedByItsOwnerTellsWhereItHadGot)
{
    CMagicLife item;
    ASSERT_TRUE(item.Create(SEGMENT));
    item.AddToMap(POINT{5, 5});
    CMapItemMoveMake* pMove = new CMapItemMoveMake;
    pMove->SetItem(&item);
    pMove->SetResponse(&m_Sink);
    SMapItemMoveParam p;
    p.fSpeed = 2.0f;
    p.ptStartScreen = POINT{10, 20};
    p.ptTargetScreen = POINT{110, 20};
    // The corner has to be set before StartMove, so that the screen points count from it: screen x
    // 10 is world x 310.
    m_Flights.m_rcView = RECT{300, 100, 1324, 700};
    pMove->StartMove(p);
    Step(3);
    delete pMove;
    ASSERT_EQ(m_Sink.m_Reports.size(), 1u);
    EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::Done);
    // The view's corner, the start on the screen and three ticks at speed 2.
    EXPECT_EQ(m_Sink.m_Reports[0].pt.x, 300 + 10 + 6);
    EXPECT_EQ(m_Sink.m_Reports[0].pt.y, 100 + 20);
    Step(3);
    item.RemoveFromMap();
}

// Height -50, height speed -1 and gravity 0.1: the soul rises to about -56 and is back at 0 or
// more at tick 44 (heights -3 at 43, 1 at 44).
TEST_F(MotionMakeTest, ThrownSoulReportsAtItsFloorThenFliesToItsTarget)
{
    CSoulMake* pSoul = new CSoulMake;
    SSoulMakeParam p;
    p.ptStartWorld = POINT{300, 200};
    p.lHeight = -50;
    p.lMagicID = SOUL;
    ASSERT_TRUE(pSoul->Create(p));
    pSoul->SetResponse(&m_Sink);
    const POINT ptTarget{600, 200};
    // Starts the second move from within the report of the first, so the maker must bear a new
    // start while it is still reporting. The answer 0 keeps it alive.
    m_Sink.m_OnReport = [&](MakeEnd eKind, CCallbackObj*) {
        // For a thrown soul this kind means that it has come down to its floor; no target view is
        // involved.
        if (eKind == MakeEnd::TargetGone) {
            SSoulMoveParam2 q;
            q.fSpeed = 4.0f;
            q.fAccel = 0.1f;
            q.fSpeedHeight = -2.0f;
            q.lTargetHeight = -50;
            q.ptTargetWorld = ptTarget;
            pSoul->StartMove(q);
        }
        return 0;
    };
    SSoulMoveParam q;
    q.fSpeedX = 1.0f;
    q.fSpeedHeight = -1.0f;
    q.fGravity = 0.1f;
    q.lFloor = 0;
    pSoul->StartMove(q);
    int32_t lTop = 0;
    while (m_Sink.m_Reports.empty()) {
        Step();
        // Heights are negative upward, so the smallest one is the top of the throw.
        lTop = std::min(lTop, pSoul->GetHeight());
        if (m_Sink.m_Reports.empty()) {
            ASSERT_LT(pSoul->GetHeight(), 0) << "tick " << m_nTick;
        }
    }
    EXPECT_EQ(m_Sink.m_Reports[0].eKind, MakeEnd::TargetGone);
    EXPECT_EQ(m_Sink.m_Reports[0].nTick, 44);
    // The 44 steps have speeds -1, -0.9, -0.8 and so on, which add up to 50.6. From -50 that gives
    // 0.6, rounded to 1.
    EXPECT_EQ(pSoul->GetHeight(), 1);
    EXPECT_LE(lTop, -55);
    EXPECT_EQ(pSoul->GetCurPos().x, 300 + 44);
    const CMagicSoul* pMagic = pSoul->GetSoul();
    EXPECT_EQ(pMagic->GetDrawOffset().y, 1);
    EXPECT_EQ(pMagic->GetTrail().size(), static_cast<size_t>(pMagic->GetFrameTotal()))
        << "a point a tick, no more than the soul has frames to show";

    const POINT ptTile = pMagic->GetTile();
    while (m_Sink.m_Reports.size() < 2 && m_nTick < 500) {
        Step();
        // The maker ends itself with the second report, so the soul may be read only before that.
        if (m_Sink.m_Reports.size() < 2) {
            EXPECT_EQ(pSoul->GetSoul()->GetTile().x, ptTile.x) << "stays filed where it was";
            EXPECT_EQ(RealWorld(*const_cast<CMagicSoul*>(pSoul->GetSoul())).x, pSoul->GetCurPos().x);
        }
        // Climbing from 1 to -50 at 2 a tick takes 26 ticks, so after 30 the height must have
        // stopped and not gone beyond.
        if (m_nTick == 44 + 30) {
            EXPECT_EQ(pSoul->GetHeight(), -50) << "climbed 2 a tick and stopped there";
        }
    }
    ASSERT_EQ(m_Sink.m_Reports.size(), 2u);
    EXPECT_EQ(m_Sink.m_Reports[1].eKind, MakeEnd::Done);
    EXPECT_EQ(m_Sink.m_Reports[1].pMaker, pSoul);
    Step(10);  // the maker ended itself
    EXPECT_EQ(m_Sink.m_Reports.size(), 2u);
    m_Sink.m_OnReport = nullptr;
}

TEST_F(MotionMakeTest, FlyingSoulWithoutASinkLetsItsTrailRunOutThenEnds)
{
    CSoulMake* pSoul = new CSoulMake;
    SSoulMakeParam p;
    p.ptStartScreen = POINT{10, 10};  // the view's corner is (0, 0)
    p.lMagicID = SOUL;
    ASSERT_TRUE(pSoul->Create(p));
    SSoulMoveParam2 q;
    q.fSpeed = 100.0f;
    q.ptTargetWorld = POINT{50, 10};
    pSoul->StartMove(q);
    Step();
    // A speed of 100 covers the 40 points in one tick, and the position is held at the target, 50
    // and not 110.
    EXPECT_EQ(pSoul->GetCurPos().x, 50);
    // The maker can still be read although it has arrived: it lives on until its trail has run
    // out.
    EXPECT_EQ(pSoul->GetSoul()->GetTrailStart(), 10);
    // Trail start 10 of 12 frames: the next tick moves it to 11, the one after ends the soul.
    Step(2);
    Step(10);  // a leak or a stale timer would show
}

TEST_F(MotionMakeTest, NormalAxisMakersMoveWhileTheWorldAxisStands)
{
    // Speed 0 holds the world axis still while Step goes on ticking both axes. It is set back at
    // the end of the test.
    g_pTimeAxis->SetSpeed(0);
    struct Case {
        const char* szName;
        BOOL bTop;  // on the normal axis
    };
    for (const Case& c : {Case{"above the map", TRUE}, Case{"on the map", FALSE}}) {
        SCOPED_TRACE(c.szName);
        CMagicLife item;
        ASSERT_TRUE(item.Create(SEGMENT));
        item.AddToMap(POINT{5, 5});
        // Declared after the item and so destroyed before it, which means the maker never outlives
        // what it moves. Its target is 680 points off at 2 a tick, far beyond the ten ticks run
        // here.
        CMapItemMoveMake move;
        move.SetItem(&item);
        SMapItemMoveParam mp;
        mp.fSpeed = 2.0f;
        mp.ptTargetWorld = POINT{1000, 160};
        // The two flags are opposites: an item moved on the map follows the world axis, one above
        // it the normal axis.
        mp.bOnMap = !c.bTop;
        move.StartMove(mp);

        CSoulMake soul;
        SSoulMakeParam sp;
        sp.ptStartWorld = POINT{300, 200};
        sp.lMagicID = SOUL;
        ASSERT_TRUE(soul.Create(sp));
        SSoulMoveParam sq;
        sq.fSpeedX = 2.0f;
        sq.lFloor = 100;
        sq.bTop = c.bTop;
        soul.StartMove(sq);

        const POINT ptItem = move.GetCurPos(), ptSoul = soul.GetCurPos();
        Step(10);
        // Each must have moved exactly when its case runs on the normal axis; the comparison with
        // FALSE turns the BOOL into a bool.
        EXPECT_EQ(move.GetCurPos().x != ptItem.x, c.bTop != FALSE);
        EXPECT_EQ(soul.GetCurPos().x != ptSoul.x, c.bTop != FALSE);
        item.RemoveFromMap();
    }
    // The world's flights and links stand with it.
    CRadialMake* pFlight = StartFlight(Flight(POINT{12, 10}), nullptr);
    Step(10);
    EXPECT_EQ(pFlight->GetCurPos().x, START_WORLD.x);
    delete pFlight;
    g_pTimeAxis->SetSpeed(1000);
}

TEST_F(MotionMakeTest, MakersRefuseParametersTheyCannotWorkWith)
{
    test::TestView* pSrc = NewView();
    test::TestView* pDst = NewView();
    struct Case {
        const char* szName;
        std::function<bool()> create;
        const char* szError;  // nullptr: none expected
    };
    // Starts from parameters that would work and lets the case spoil one field, so a refusal can
    // only come from that field.
    auto flight = [](std::function<void(SRadialMakeParam&)> change) {
        return [change] {
            SRadialMakeParam p;
            p.ptTargetTile = POINT{5, 5};
            p.lMagicID = FLIGHT;
            p.lTravelTime = 100;
            change(p);
            // The maker lives only for this call, so a refused one is also destroyed without ever
            // having been started.
            CRadialMake maker;
            return maker.Create(p);
        };
    };
    auto link = [&](SLinkMakeParam p) {
        // The parameters are copied into the function, since it is called only later, from the
        // loop over the cases.
        return [p] {
            CLinkMake maker;
            return maker.Create(p);
        };
    };
    auto soul = [](int32_t lMagicId) {
        return [lMagicId] {
            SSoulMakeParam p;
            p.lMagicID = lMagicId;
            CSoulMake maker;
            return maker.Create(p);
        };
    };
    const Case cases[] = {
        {"travel time 0", flight([](SRadialMakeParam& p) { p.lTravelTime = 0; }), "travel time 0 ms is below 1"},
        {"travel time -5", flight([](SRadialMakeParam& p) { p.lTravelTime = -5; }), "travel time -5 ms is below 1"},
        {"no carried magic", flight([](SRadialMakeParam& p) { p.lMagicID = 0; }), "no magic to carry"},
        {"a negative magic", flight([](SRadialMakeParam& p) { p.lMagicID = -3; }), "no magic to carry"},
        {"an unknown magic", flight([](SRadialMakeParam& p) { p.lMagicID = 999; }), nullptr},
        {"link spacing 0", link(SLinkMakeParam{pSrc, pDst, 100, 0, SEGMENT, 0}), "spacing 0 is below 1"},
        {"link spacing -1", link(SLinkMakeParam{pSrc, pDst, 100, 0, SEGMENT, -1}), "spacing -1 is below 1"},
        {"link without a target", link(SLinkMakeParam{pSrc, nullptr, 100, 0, SEGMENT, 10}), nullptr},
        {"link of an unknown magic", link(SLinkMakeParam{pSrc, pDst, 100, 0, 999, 10}), nullptr},
        {"soul of an unknown magic", soul(999), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // Emptied for each case, so that exactly one matching error, or none at all, can be
        // demanded.
        m_log.errors.clear();
        EXPECT_FALSE(c.create());
        if (c.szError)
            EXPECT_EQ(CountErrors(c.szError), 1);
        else
            EXPECT_TRUE(m_log.errors.empty());
    }
    // Ticks on after all refusals, so that a timer set by a refused maker would fire now.
    Step(5);
    delete pSrc;
    delete pDst;
}

}  // namespace
