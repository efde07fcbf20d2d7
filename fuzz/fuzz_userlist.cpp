// User lists (Users.dat) from arbitrary bytes: a list that is taken keeps its used slots in
// front with names that end in their slot, finds each of them by name, and writes back bytes
// that are taken again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "scene/UserList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CUserList list;
    const std::vector<uint8_t> empty = list.ToBytes();
    if (!list.FromBytes(ByteSpan(data, size)).empty()) {
        if (list.ToBytes() != empty)
            __builtin_trap();
        return 0;
    }
    std::set<uint16_t> ids;
    bool bSeenEmpty = false;
    for (int32_t i = 0; i < CUserList::MAX_USERS; ++i) {
        ST_UserSlot* pSlot = list.GetUser(i);
        if (!pSlot) {
            bSeenEmpty = true;
            continue;
        }
        if (bSeenEmpty || std::memchr(pSlot->m_szName, 0, sizeof(pSlot->m_szName)) == nullptr ||
            pSlot->m_szName[0] == '\0' || pSlot->m_byDifficulty > 2 || pSlot->m_wUserId > list.GetIdCounter() ||
            !ids.insert(pSlot->m_wUserId).second)
            __builtin_trap();
        ST_UserSlot* pFound = list.FindUser(pSlot->m_szName);
        if (!pFound || pFound > pSlot || std::strcmp(pFound->m_szName, pSlot->m_szName) != 0)
            __builtin_trap();
    }
    const std::vector<uint8_t> bytes = list.ToBytes();
    if (bytes.size() != static_cast<size_t>(CUserList::FILE_SIZE))
        __builtin_trap();
    CUserList again;
    if (!again.FromBytes(bytes).empty() || again.ToBytes() != bytes)
        __builtin_trap();
    return 0;
}
