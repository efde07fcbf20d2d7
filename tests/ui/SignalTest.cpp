#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Signal.h"

namespace {

// A receiver that writes its name to a shared log and may run one action from its handler.
class Listener : public has_slots {
public:
    Listener(std::string strName, std::vector<std::string>& log) : m_strName(std::move(strName)), m_Log(log) {}
    void OnFire()
    {
        m_Log.push_back(m_strName);
        if (m_Action) {
            auto action = std::move(m_Action);
            action();
        }
    }
    void OnValue(int n) { m_Log.push_back(m_strName + "=" + std::to_string(n)); }

    std::function<void()> m_Action;

private:
    std::string m_strName;
    std::vector<std::string>& m_Log;
};

using Log = std::vector<std::string>;

TEST(Signal, ConnectionsFireInTheOrderTheyWereMadeAndTwiceWhenMadeTwice)
{
    Log log;
    signal0 sig;
    sig.emit();  // nothing connected
    Listener a("a", log), b("b", log);
    sig.connect(&a, &Listener::OnFire);
    sig.connect(&b, &Listener::OnFire);
    sig.connect(&a, &Listener::OnFire);
    sig.emit();
    sig();
    EXPECT_EQ(log, (Log{"a", "b", "a", "a", "b", "a"}));

    // Leaving removes both of a's connections.
    log.clear();
    a.disconnect_all();
    sig.emit();
    EXPECT_EQ(log, Log{"b"});
    EXPECT_EQ(sig.count(), 1u);
}

TEST(Signal, OneArgumentReachesEveryConnection)
{
    Log log;
    signal1<int> sig;
    Listener a("a", log), b("b", log);
    sig.connect(&a, &Listener::OnValue);
    sig.connect(&b, &Listener::OnValue);
    sig.emit(7);
    sig(-1);
    EXPECT_EQ(log, (Log{"a=7", "b=7", "a=-1", "b=-1"}));
}

TEST(Signal, EitherSidesDeathCutsBothEnds)
{
    Log log;
    // The receiver dies first: the signal forgets it.
    {
        signal0 sig;
        signal1<int> sigValue;
        auto* pGone = new Listener("gone", log);
        Listener stay("stay", log);
        sig.connect(pGone, &Listener::OnFire);
        sig.connect(&stay, &Listener::OnFire);
        sig.connect(pGone, &Listener::OnFire);
        sigValue.connect(pGone, &Listener::OnValue);
        delete pGone;
        sig.emit();
        sigValue.emit(3);
        EXPECT_EQ(log, Log{"stay"});
        EXPECT_EQ(sig.count(), 1u);
        EXPECT_TRUE(sigValue.empty());
    }
    // The signal dies first: the receiver leaves no signal behind, so its own death touches
    // nothing that is gone (the address sanitizer watches).
    {
        Listener recv("recv", log);
        {
            auto* pSig = new signal0;
            auto* pValue = new signal1<int>;
            pSig->connect(&recv, &Listener::OnFire);
            pValue->connect(&recv, &Listener::OnValue);
            delete pSig;
            delete pValue;
        }
        recv.disconnect_all();
    }
}

// What a handler does while the signal emits, and who is reached in that emission.
struct EmitCase {
    const char* szName;
    std::function<void(signal0&, Listener*&, Listener*&, Listener*&)> act;  // run by the first handler
    Log expected;
};

std::ostream& operator<<(std::ostream& os, const EmitCase& c)
{
    return os << c.szName;
}

class SignalDuringEmit : public testing::TestWithParam<EmitCase> {};

TEST_P(SignalDuringEmit, HandlersMayChangeTheSignalSafely)
{
    const EmitCase& c = GetParam();
    Log log;
    auto* pSig = new signal0;
    Listener* pA = new Listener("a", log);
    Listener* pB = new Listener("b", log);
    Listener* pC = new Listener("c", log);
    pSig->connect(pA, &Listener::OnFire);
    pSig->connect(pB, &Listener::OnFire);
    pSig->connect(pC, &Listener::OnFire);
    pA->m_Action = [&] { c.act(*pSig, pA, pB, pC); };
    pSig->emit();
    EXPECT_EQ(log, c.expected);

    // The survivors and the signal stay sound: a second emission and the clean-up run clean.
    log.clear();
    pSig->emit();
    delete pSig;
    delete pA;
    delete pB;
    delete pC;
}

const EmitCase kEmitCases[] = {
    {"disconnect all", [](signal0& s, Listener*&, Listener*&, Listener*&) { s.disconnect_all(); }, {"a"}},
    {"a later receiver dies",
     [](signal0&, Listener*&, Listener*& b, Listener*&) {
         delete b;
         b = nullptr;
     },
     {"a", "c"}},
    {"the running receiver dies",
     [](signal0&, Listener*& a, Listener*&, Listener*&) {
         delete a;
         a = nullptr;
     },
     {"a", "b", "c"}},
    {"a later receiver leaves",
     [](signal0&, Listener*&, Listener*&, Listener*& c) { c->disconnect_all(); },
     {"a", "b"}},
    {"a new connection is reached in the same emission",
     [](signal0& s, Listener*&, Listener*& b, Listener*&) { s.connect(b, &Listener::OnFire); },
     {"a", "b", "c", "b"}},
    {"the signal emits again inside",
     [](signal0& s, Listener*&, Listener*&, Listener*&) { s.emit(); },
     {"a", "a", "b", "c", "b", "c"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SignalDuringEmit, testing::ValuesIn(kEmitCases));

TEST(Signal, AHandlerMayDestroyTheSignalItIsCalledFrom)
{
    Log log;
    Listener a("a", log), b("b", log);
    auto* pSig = new signal0;
    pSig->connect(&a, &Listener::OnFire);
    pSig->connect(&b, &Listener::OnFire);
    // Inside a nested emission, too: both emissions stop, nothing more is called.
    a.m_Action = [&] {
        a.m_Action = [&] { delete pSig; };
        pSig->emit();
    };
    pSig->emit();
    EXPECT_EQ(log, (Log{"a", "a"}));
    // Neither receiver still points at the dead signal.
    a.disconnect_all();
    b.disconnect_all();
}

}  // namespace
