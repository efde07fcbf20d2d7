#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "display/MapItem.h"
#include "engine/CallbackObj.h"

namespace {

class CountingHandler : public ITimerHandler {
public:
    void OnTimer(int) override {}
};

class Listener : public IEventResponse {
public:
    int OnResponse(IEvent*) override { return 1; }
};

// A display object with the handler as its second base, as the timed map objects are.
class TimedItem : public CMapItem, public ITimerHandler {
public:
    void OnTimer(int) override {}
};

// Storage for building handlers at one address, and reading it after they are gone.
struct alignas(CountingHandler) HandlerStorage {
    unsigned char abyBytes[sizeof(CountingHandler)];
};

// The engine holds only the address and reads what is there after the object is gone. To the
// compiler those bytes are dead once the destructor ends, so the stores the test looks for may
// be dropped and the reads are of nothing it knows; handing the address to code it cannot see
// makes both real, as they are for the engine.
void ShowToEngine(void* pStorage)
{
    asm volatile("" : : "r"(pStorage) : "memory");
}

size_t KeyOffset(const CCallbackObj& obj, const void* pStorage)
{
    return static_cast<size_t>(reinterpret_cast<const unsigned char*>(&obj.m_dwKey) -
                               static_cast<const unsigned char*>(pStorage));
}

}  // namespace

TEST(CallbackObj, KeyIsOwnAddressPlusSerialWhichAdvancesPerObject)
{
    const uintptr_t dwSerial = g_dwCallbackSerial;
    CountingHandler handler;
    Listener listener;
    EXPECT_EQ(handler.m_dwKey, reinterpret_cast<uintptr_t>(&handler) + dwSerial);
    EXPECT_EQ(listener.m_dwKey, reinterpret_cast<uintptr_t>(&listener) + dwSerial + 1);
    EXPECT_EQ(g_dwCallbackSerial, dwSerial + 2);
    EXPECT_EQ(handler.m_pThis, static_cast<void*>(&handler));
}

TEST(CallbackObj, ThisIsTheHandlerSubObjectOfASecondaryBase)
{
    TimedItem item;
    ITimerHandler* pHandler = &item;
    EXPECT_EQ(item.m_pThis, static_cast<void*>(pHandler));
    EXPECT_NE(item.m_pThis, static_cast<void*>(&item));
    EXPECT_EQ(item.m_dwKey - reinterpret_cast<uintptr_t>(pHandler), g_dwCallbackSerial - 1);
}

TEST(CallbackObj, HandlersBuiltInTurnAtOneAddressCarryDifferentKeys)
{
    HandlerStorage storage;
    auto* pFirst = new (&storage) CountingHandler;
    const uintptr_t dwFirstKey = pFirst->m_dwKey;
    void* pFirstThis = pFirst->m_pThis;
    pFirst->~CountingHandler();

    auto* pSecond = new (&storage) CountingHandler;
    EXPECT_EQ(pSecond->m_pThis, pFirstThis);
    EXPECT_NE(pSecond->m_dwKey, dwFirstKey);
    EXPECT_EQ(pSecond->m_dwKey, dwFirstKey + 1);
    pSecond->~CountingHandler();
}

TEST(CallbackObj, DestroyedHandlerLeavesAZeroKeyAndItsAddress)
{
    HandlerStorage storage;
    auto* pHandler = new (&storage) CountingHandler;
    const size_t uKeyAt = KeyOffset(*pHandler, &storage);
    const size_t uThisAt = static_cast<size_t>(reinterpret_cast<unsigned char*>(&pHandler->m_pThis) - storage.abyBytes);
    ASSERT_NE(pHandler->m_dwKey, 0u);
    ShowToEngine(&storage);
    pHandler->~CountingHandler();
    ShowToEngine(&storage);

    // Read the storage's bytes, not the dead object.
    uintptr_t dwKey = 1;
    void* pThis = nullptr;
    std::memcpy(&dwKey, storage.abyBytes + uKeyAt, sizeof(dwKey));
    std::memcpy(&pThis, storage.abyBytes + uThisAt, sizeof(pThis));
    EXPECT_EQ(dwKey, 0u);
    EXPECT_EQ(pThis, static_cast<void*>(&storage));
}
