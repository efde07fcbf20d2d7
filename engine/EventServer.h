// The engine event server: events, their listeners and the ask, send and post channels.
#pragma once
#include <cstdint>

class IEventResponse;

// The engine event a listener receives.
class IEvent {
public:
    virtual uint16_t GetSub() = 0;
    virtual uint8_t GetType() = 0;
    virtual void* GetSender() = 0;
    virtual const void* GetData() = 0;
    virtual int GetSize() = 0;

protected:
    ~IEvent() = default;
};

// Event type 2 is "any creature": a subscription of type 2 also receives events raised
// with type 3 (heroes) and 4 (monsters).
constexpr int EVENT_TYPE_ANY_CREATURE = 2;
constexpr int EVENT_TYPE_HERO = 3;
constexpr int EVENT_TYPE_MONSTER = 4;

// Three channels: query (ask), send and post. A subscription is keyed by
// (type, sub or 0 for all, listener, sender or 0 for any). Delivery is synchronous,
// in subscription order.
class IEventServer {
public:
    // False at the first listener that refuses (answers 0).
    virtual bool QueryEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) = 0;
    virtual void SendEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) = 0;
    virtual void PostEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) = 0;
    virtual bool SubPostEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int nReserved) = 0;
    virtual bool SubSendEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int nReserved) = 0;
    virtual bool SubQueryEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int nReserved) = 0;
    virtual void UnSubPostEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) = 0;
    virtual void UnSubSendEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) = 0;
    virtual void UnSubQueryEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) = 0;
    // Every subscription of the listener on every channel (a listener calls it before it dies).
    virtual void UnSubAll(IEventResponse* pListener) = 0;

protected:
    ~IEventServer() = default;
};
