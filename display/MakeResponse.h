// The owner's side of a timed effect: told when a motion or a magic ends.
#pragma once
#include <cstdint>

class CCallbackObj;

class IMakeResponse {
public:
    // lKind says what ended; pMaker is the object reporting (a magic or a motion maker).
    virtual int32_t OnMakeEnd(int32_t lKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) = 0;

protected:
    ~IMakeResponse() = default;
};
