// The owner's side of a timed effect: told when a motion or a magic ends.
#pragma once
#include <cstdint>

class CCallbackObj;

// What a maker tells its sink; each maker reports only some of these.
enum class MakeEnd : int32_t {
    Done = 0,        // over: its end reached, or the maker going while a sink is set
    Arrived = 1,     // a tracked flight has reached its target
    TargetGone = 2,  // a tracked flight's target is gone; from a thrown soul: it is down
    Linked = 3,      // a link has grown to full length
    Broken = 4,      // a link's views are gone or too far apart
};

class IMakeResponse {
public:
    // pMaker is the object reporting (a magic or a motion maker).
    virtual int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) = 0;

protected:
    ~IMakeResponse() = default;
};
