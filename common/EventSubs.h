// What one listener holds subscribed on the event server. Whatever it subscribed goes when it
// goes, so a listener is never told after it dies: an object keeps one beside each listener it
// subscribes (itself, mostly), declared after that listener.
#pragma once
#include <type_traits>

class IEventResponse;

// An event type or sub: a plain number or one of the game's numbered event kinds.
template <class T>
concept EventIdLike = std::is_enum_v<T> || std::is_integral_v<T>;

template <EventIdLike T>
constexpr int EventIdOf(T id)
{
    return static_cast<int>(id);
}

class CEventSubs {
public:
    explicit CEventSubs(IEventResponse* pListener) : m_pListener(pListener) {}
    ~CEventSubs() { Clear(); }
    CEventSubs(const CEventSubs&) = delete;
    CEventSubs& operator=(const CEventSubs&) = delete;

    // A sub of 0 hears every sub of the type, a null sender every sender; false when refused.
    bool Post(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        return Sub(Channel::Post, EventIdOf(type), EventIdOf(sub), pSender);
    }
    bool Send(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        return Sub(Channel::Send, EventIdOf(type), EventIdOf(sub), pSender);
    }
    bool Query(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        return Sub(Channel::Query, EventIdOf(type), EventIdOf(sub), pSender);
    }
    void UnPost(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        UnSub(Channel::Post, EventIdOf(type), EventIdOf(sub), pSender);
    }
    void UnSend(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        UnSub(Channel::Send, EventIdOf(type), EventIdOf(sub), pSender);
    }
    void UnQuery(EventIdLike auto type, EventIdLike auto sub, void* pSender = nullptr)
    {
        UnSub(Channel::Query, EventIdOf(type), EventIdOf(sub), pSender);
    }
    // Every subscription of the listener at once, where the order of a teardown needs it
    // earlier than the holder's end.
    void Clear();

private:
    enum class Channel { Post, Send, Query };
    bool Sub(Channel eChannel, int nType, int nSub, void* pSender);
    void UnSub(Channel eChannel, int nType, int nSub, void* pSender);

    IEventResponse* m_pListener;
    bool m_bHeld = false;  // subscribed since the last Clear, so it has something to take back
};
