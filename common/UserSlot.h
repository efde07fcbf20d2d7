// One profile of the user list: 16 bytes, as Users.dat stores it. The settings block keeps a
// copy of the current one.
#pragma once
#include <cstdint>
#include <cstring>

enum class Difficulty : uint8_t { Easy = 0, Normal = 1, Hard = 2 };

struct ST_UserSlot {
    static constexpr int32_t NAME_SIZE = 13;  // 12 characters and the terminating zero

    uint16_t m_wUserId;  // 0 = no user
    char m_szName[NAME_SIZE];
    uint8_t m_byDifficulty;  // a Difficulty

    ST_UserSlot() { Clear(); }
    bool IsEmpty() const { return m_wUserId == 0; }
    Difficulty GetDifficulty() const { return static_cast<Difficulty>(m_byDifficulty); }
    // An emptied slot is all zero but its difficulty, so every new user starts at normal.
    void Clear()
    {
        std::memset(this, 0, sizeof(*this));
        m_byDifficulty = static_cast<uint8_t>(Difficulty::Normal);
    }
    // Keeps at most 12 characters, zero-filled behind them.
    void SetName(const char* szName)
    {
        std::memset(m_szName, 0, sizeof(m_szName));
        if (szName)
            std::strncpy(m_szName, szName, sizeof(m_szName) - 1);
    }
};
static_assert(sizeof(ST_UserSlot) == 16);
