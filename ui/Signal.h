// Signals and slots: a signal calls its connections in the order they were made; every receiver
// derives from has_slots, which remembers the signals that reach it, so the death of either side
// removes the connection from both.
//
// A handler may disconnect anything, destroy a receiver or even the signal's owner while the
// signal emits: removed connections are only marked during an emission and deleted once the
// outermost emission is over, and an emission stops as soon as its signal has gone.
#pragma once
#include <cstddef>
#include <unordered_set>
#include <vector>

class has_slots;

class signal_base {
public:
    // Deletes every connection to pReceiver; the receiver's own set is left to the receiver.
    virtual void slot_disconnect(has_slots* pReceiver) = 0;
    virtual void disconnect_all() = 0;

protected:
    ~signal_base() = default;
};

class has_slots {
public:
    has_slots() = default;
    has_slots(const has_slots&) = delete;
    has_slots& operator=(const has_slots&) = delete;
    virtual ~has_slots() { disconnect_all(); }

    void signal_connect(signal_base* pSignal) { m_Signals.insert(pSignal); }
    void signal_disconnect(signal_base* pSignal) { m_Signals.erase(pSignal); }
    // Leaves every signal this receiver listens to.
    void disconnect_all()
    {
        std::unordered_set<signal_base*> signals;
        signals.swap(m_Signals);
        for (signal_base* pSignal : signals)
            pSignal->slot_disconnect(this);
    }

private:
    // Each signal once, however many of its connections lead here.
    std::unordered_set<signal_base*> m_Signals;
};

namespace sigslot_detail {

// The connection list both signal kinds share. Conn is connection_base0 or connection_base1<T>.
template <class Conn>
class connection_list {
public:
    connection_list() = default;
    connection_list(const connection_list&) = delete;
    connection_list& operator=(const connection_list&) = delete;

    ~connection_list()
    {
        // Dying inside its own emission: the running connections are handed to the outermost
        // emission, which deletes them once every handler on the stack has returned.
        SEmitFrame* pOuter = m_pFrame;
        for (SEmitFrame* p = m_pFrame; p; p = p->pOuter) {
            p->bGone = true;
            pOuter = p;
        }
        for (Conn*& pConn : m_Connections) {
            if (!pConn)
                continue;
            if (pOuter)
                pOuter->orphans.push_back(pConn);
            else
                delete pConn;
        }
        for (Conn* pConn : m_Removed) {
            if (pOuter)
                pOuter->orphans.push_back(pConn);
            else
                delete pConn;
        }
    }

    void add(Conn* pConn) { m_Connections.push_back(pConn); }
    bool empty() const
    {
        for (Conn* pConn : m_Connections)
            if (pConn)
                return false;
        return true;
    }
    size_t count() const
    {
        size_t n = 0;
        for (Conn* pConn : m_Connections)
            n += pConn != nullptr;
        return n;
    }

    // Calls fn(pConn) for each connection; connections added meanwhile are reached too. Answers
    // false when the signal was destroyed by a handler, and then touches nothing of it.
    template <class Fn>
    bool each(Fn&& fn)
    {
        SEmitFrame frame;
        frame.pOuter = m_pFrame;
        m_pFrame = &frame;
        for (size_t i = 0; i < m_Connections.size(); ++i) {
            Conn* pConn = m_Connections[i];
            if (!pConn)
                continue;
            fn(pConn);
            if (frame.bGone) {
                for (Conn* pOrphan : frame.orphans)
                    delete pOrphan;
                return false;
            }
        }
        m_pFrame = frame.pOuter;
        if (!m_pFrame)
            compact();
        return true;
    }

    // Removes the connections pred picks and answers them; deleted now or after the emission.
    template <class Pred, class OnRemove>
    void remove_if(Pred&& pred, OnRemove&& onRemove)
    {
        for (Conn*& pConn : m_Connections) {
            if (!pConn || !pred(pConn))
                continue;
            Conn* pGone = pConn;
            pConn = nullptr;
            onRemove(pGone);
            if (m_pFrame)
                m_Removed.push_back(pGone);
            else
                delete pGone;
        }
        if (!m_pFrame)
            compact();
    }

private:
    struct SEmitFrame {
        SEmitFrame* pOuter = nullptr;
        bool bGone = false;
        std::vector<Conn*> orphans;
    };

    void compact()
    {
        std::erase(m_Connections, nullptr);
        for (Conn* pConn : m_Removed)
            delete pConn;
        m_Removed.clear();
    }

    std::vector<Conn*> m_Connections;  // null: removed during an emission
    std::vector<Conn*> m_Removed;      // waiting for the emission to end
    SEmitFrame* m_pFrame = nullptr;    // the innermost running emission
};

}  // namespace sigslot_detail

class connection_base0 {
public:
    virtual has_slots* getdest() const = 0;
    virtual ~connection_base0() = default;
    virtual void emit() = 0;
};

template <class Arg>
class connection_base1 {
public:
    virtual has_slots* getdest() const = 0;
    virtual ~connection_base1() = default;
    virtual void emit(Arg arg) = 0;
};

// Binds a receiver and one of its member operations.
template <class Dest>
class connection0 : public connection_base0 {
public:
    connection0(Dest* pObject, void (Dest::*pMember)()) : m_pObject(pObject), m_pMember(pMember) {}
    has_slots* getdest() const override { return m_pObject; }
    void emit() override { (m_pObject->*m_pMember)(); }

private:
    Dest* m_pObject;
    void (Dest::*m_pMember)();
};

template <class Dest, class Arg>
class connection1 : public connection_base1<Arg> {
public:
    connection1(Dest* pObject, void (Dest::*pMember)(Arg)) : m_pObject(pObject), m_pMember(pMember) {}
    has_slots* getdest() const override { return m_pObject; }
    void emit(Arg arg) override { (m_pObject->*m_pMember)(arg); }

private:
    Dest* m_pObject;
    void (Dest::*m_pMember)(Arg);
};

class signal0 : public signal_base {
public:
    signal0() = default;
    virtual ~signal0() { disconnect_all(); }

    // Takes ownership of the connection. The same receiver may be connected several times.
    void connect(connection_base0* pConn)
    {
        if (!pConn)
            return;
        m_List.add(pConn);
        if (has_slots* pDest = pConn->getdest())
            pDest->signal_connect(this);
    }
    template <class Dest>
    void connect(Dest* pObject, void (Dest::*pMember)())
    {
        connect(new connection0<Dest>(pObject, pMember));
    }

    void emit()
    {
        m_List.each([](connection_base0* pConn) { pConn->emit(); });
    }
    void operator()() { emit(); }

    void slot_disconnect(has_slots* pReceiver) override
    {
        m_List.remove_if([pReceiver](connection_base0* p) { return p->getdest() == pReceiver; },
                         [](connection_base0*) {});
    }
    void disconnect_all() override
    {
        m_List.remove_if([](connection_base0*) { return true; },
                         [this](connection_base0* p) {
                             if (has_slots* pDest = p->getdest())
                                 pDest->signal_disconnect(this);
                         });
    }

    bool empty() const { return m_List.empty(); }
    size_t count() const { return m_List.count(); }

private:
    sigslot_detail::connection_list<connection_base0> m_List;
};

// A signal with one argument: an integer, or a pointer fixed by the signal's use.
template <class Arg>
class signal1 : public signal_base {
public:
    signal1() = default;
    virtual ~signal1() { disconnect_all(); }

    void connect(connection_base1<Arg>* pConn)
    {
        if (!pConn)
            return;
        m_List.add(pConn);
        if (has_slots* pDest = pConn->getdest())
            pDest->signal_connect(this);
    }
    template <class Dest>
    void connect(Dest* pObject, void (Dest::*pMember)(Arg))
    {
        connect(new connection1<Dest, Arg>(pObject, pMember));
    }

    void emit(Arg arg)
    {
        m_List.each([&arg](connection_base1<Arg>* pConn) { pConn->emit(arg); });
    }
    void operator()(Arg arg) { emit(arg); }

    void slot_disconnect(has_slots* pReceiver) override
    {
        m_List.remove_if([pReceiver](connection_base1<Arg>* p) { return p->getdest() == pReceiver; },
                         [](connection_base1<Arg>*) {});
    }
    void disconnect_all() override
    {
        m_List.remove_if([](connection_base1<Arg>*) { return true; },
                         [this](connection_base1<Arg>* p) {
                             if (has_slots* pDest = p->getdest())
                                 pDest->signal_disconnect(this);
                         });
    }

    bool empty() const { return m_List.empty(); }
    size_t count() const { return m_List.count(); }

private:
    sigslot_detail::connection_list<connection_base1<Arg>> m_List;
};
