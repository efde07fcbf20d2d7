// Base of every object the game hands to the engine as a callback, and the two callback
// interfaces built on it: timer handlers and engine-event listeners.
#pragma once
#include <cstdint>

// Advanced by every callback object built; never reset.
inline uintptr_t g_dwCallbackSerial = 0;

class CCallbackObj {
public:
    CCallbackObj() : m_pThis(this), m_dwKey(reinterpret_cast<uintptr_t>(this) + g_dwCallbackSerial)
    {
        ++g_dwCallbackSerial;
    }
    // A volatile store: the compiler may drop plain stores made in a destructor, and the
    // cleared key is the whole point.
    virtual ~CCallbackObj() { *static_cast<volatile uintptr_t*>(&m_dwKey) = 0; }
    CCallbackObj(const CCallbackObj&) = delete;
    CCallbackObj& operator=(const CCallbackObj&) = delete;

    // The identity the object carries towards the engine; a destroyed object's key is 0.
    void* m_pThis;
    uintptr_t m_dwKey;
};

class ITimerHandler : public CCallbackObj {
public:
    // Called by a time axis for each due timer of this handler, with the number it was added under.
    virtual void OnTimer(int nTimerId) = 0;
};

class IEvent;

class IEventResponse : public CCallbackObj {
public:
    // 0 refuses a query; the result of sends and posts is not read.
    virtual int OnResponse(IEvent* pEvent) = 0;
};
