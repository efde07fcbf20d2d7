// Geometry of the 2D world: distances, directions, move delays and dashed lines.
// World points are integer pixels; x grows to the right and y downwards.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

class ICanvas;
struct SCanvasSpan;

// A point parameter equal to it counts as not given. Never changed.
extern const POINT g_ptUnset;
bool Fun_IsUnsetPoint(const POINT& pt);

// 4 directions.
constexpr int32_t DIR4_UP = 0;
constexpr int32_t DIR4_RIGHT = 1;
constexpr int32_t DIR4_DOWN = 2;
constexpr int32_t DIR4_LEFT = 3;
// 8 directions of the creature views, 0..7.
constexpr int32_t DIR8_COUNT = 8;
// 32 directions, clockwise from up in steps of 11.25 degrees.
constexpr int32_t DIR32_UP = 0;
constexpr int32_t DIR32_RIGHT = 8;
constexpr int32_t DIR32_DOWN = 16;
constexpr int32_t DIR32_LEFT = 24;
constexpr int32_t DIR32_COUNT = 32;

// Integer part, rounded half away from zero: 2.5 gives 3, -2.5 gives -3.
int32_t Fun_Round(float x);

// Truncated toward zero, through the distance table.
int32_t Fun_GetDistance(const POINT& ptA, const POINT& ptB);
int32_t Fun_GetDistanceXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Delay of a creature view's move at the given speed (above 0; 0 or less gives 0).
int32_t Fun_CalcMoveDelay(float fFrames, int32_t lSpeed);
// Turns an 8-way direction one step toward the target, the short way.
void Fun_TurnDir(int32_t& lDir, int32_t lTarget);
// The quarter (DIR4_) in which ptTo lies seen from ptFrom. Vertical distances count double
// on the isometric map; exactly diagonal lines count as vertical.
int32_t Fun_GetDir4(const POINT& ptFrom, const POINT& ptTo);
// One of 32 sectors of 11.25 degrees; a slope on a sector border goes to the steeper one.
int32_t Fun_GetDir32(const POINT& ptFrom, const POINT& ptTo);
// The same with vertical distances counted double.
int32_t Fun_GetDir32Iso(const POINT& ptFrom, const POINT& ptTo);
// A point 15 pixels from the origin in the direction: (0, -15) for up, (15, 0) for right.
POINT Fun_GetDir32Offset(int32_t lDir);
// Turns a direction of [0, 32) by fStep toward the target the short way, snapping to it when
// close; a negative step jumps to the target. Opposite directions turn to a random side.
void Fun_TurnDir32(float& fDir, float fTarget, float fStep);

// Dashes of 7 pixels on and 4 off from ptFrom (drawn) to ptTo (not drawn); returns the
// phase, so that the next segment continues the pattern.
int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, const POINT& ptFrom, const POINT& ptTo);
int32_t Fun_DrawDashLine(ICanvas* pCanvas, int32_t lPhase, uint16_t wColor, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2);
// The same dashes as runs of rows added to vSpans, for a figure drawn many times as it is.
int32_t Fun_AddDashSpans(std::vector<SCanvasSpan>& vSpans, int32_t lPhase, const POINT& ptFrom, const POINT& ptTo);
