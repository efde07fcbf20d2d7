// Engine listeners for tests: a hook that runs what it is given for each event, and a recorder
// that writes down the posted engine events of the types it is given: type, sub, sender and a copy
// of the data, in the order they came.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "world/GameEvt.h"

namespace test {

// Runs what it is given for each event it hears.
class EventHook : public IEventResponse {
public:
    ~EventHook() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        m_fn(pEvent);
        return 1;
    }
    std::function<void(IEvent*)> m_fn;
};

// One event's (type, sub), written in the game's kinds.
struct EvtId {
    int nType, nSub;
    EvtId(EventIdLike auto type, EventIdLike auto sub) : nType(EventIdOf(type)), nSub(EventIdOf(sub)) {}
    bool operator==(const EvtId&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const EvtId& id)
    {
        return os << "(" << id.nType << ", " << id.nSub << ")";
    }
};
using EvtIds = std::vector<EvtId>;

class EventRecorder : public IEventResponse {
public:
    struct Heard {
        int nType, nSub;
        void* pSender;
        std::vector<uint8_t> data;

        // The data read as a T, zero when the event carried fewer bytes.
        template <typename T>
        T As() const
        {
            T v{};
            if (data.size() >= sizeof(T))
                std::memcpy(&v, data.data(), sizeof(T));
            return v;
        }
    };

    explicit EventRecorder(std::initializer_list<GameEvtType> types)
    {
        for (GameEvtType eType : types)
            g_pEventServer->SubPostEvent(EventIdOf(eType), 0, this, nullptr, 0);
    }
    ~EventRecorder() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    int OnResponse(IEvent* pEvent) override
    {
        Heard h{pEvent->GetType(), pEvent->GetSub(), pEvent->GetSender(), {}};
        if (pEvent->GetData() && pEvent->GetSize() > 0) {
            const auto* p = static_cast<const uint8_t*>(pEvent->GetData());
            h.data.assign(p, p + pEvent->GetSize());
        }
        heard.push_back(std::move(h));
        return 1;
    }

    // (type, sub) of each, in order.
    EvtIds Ids() const
    {
        EvtIds ids;
        for (const Heard& h : heard)
            ids.emplace_back(h.nType, h.nSub);
        return ids;
    }

    std::vector<Heard> heard;
};

}  // namespace test
