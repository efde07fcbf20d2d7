// A profile's save, "<UserData>\<save name>.dat": tagged blocks, each a tag byte, a 32-bit
// little-endian length and that many bytes.
//
//   100  14 bytes      the user values
//   1    20 bytes      the four heroes
//   2    6 per skill   key, level, invested souls, by ascending key
//   3    5 parts       each container's goods
//   5    any           the battle layout (only when there is one)
//   4    112 bytes     the drop counters, class-major
//
// Files the game writes hold each of 100, 1, 2, 3 and 4 once; anything else is damaged, so a
// cut file never loads as a profile without its goods and gets saved over the good one. Before
// a save replaces the file, a file that reads back whole is kept as "<name>.bak", which loading
// falls back on. A damaged file is set aside under a name of its own ("<name>.dat.damaged",
// then ".damaged.2"...; the same for a damaged .bak), never read again, before anything takes
// its name: the previous save written in its place, or a fresh profile when neither loads. A
// file the system would not let the game open or read (another user's, an I/O error) is no
// damage: it is never moved nor written over, and nothing is saved under its name in this run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>

class CUserData;

// "Save<id>", the save name of a user.
struct SaveName {
    explicit SaveName(int32_t lUserId) { std::snprintf(sz, sizeof(sz), "Save%d", static_cast<int>(lUserId)); }
    char sz[32];
};

// Why a save did not load, and where.
struct SaveFault {
    const char* szReason = nullptr;  // null: none
    int32_t lTag = -1;               // the block's tag, -1 when none applies
    size_t nOffset = 0;
};

class CUserDataFile {
public:
    explicit CUserDataFile(CUserData* pData) : m_pData(pData) {}

    enum class ReadResult {
        Loaded,  // the save, or else its previous save
        Fresh,   // nothing to load, and nothing left in the way of a fresh profile
        Held,    // a file that could not be read or set aside: the name is not written this run
    };
    // The save of the current save name, or else its previous save.
    ReadResult Read();
    // Assembles the save and writes it over the old one; false, with an error box, when the
    // goods cannot be saved, the name is held or the file was not written (the old file stays).
    bool Write();
    // Whether the save name is held in this run; a new start forgets every hold.
    bool IsHeld(const char* szSaveName) const { return m_held.count(szSaveName) != 0; }
    void ForgetHolds() { m_held.clear(); }

    // Reads save bytes into the user data; false at the first fault, with what was read before
    // it kept.
    bool ReadFromBytes(std::span<uint8_t> bytes, SaveFault* pFault = nullptr);
    // The save in the shared save stream from position 0; empty when the goods cannot be saved.
    std::span<uint8_t> Assemble();
    // Whether the bytes would load, without touching any profile.
    static bool IsWhole(std::span<uint8_t> bytes, SaveFault* pFault = nullptr);

    // "<folder>\<save name><suffix>".
    static std::string PathOf(const char* szSaveName, const char* szSuffix);

private:
    // Walks the blocks, checking each; with user data it also takes them in.
    static bool Parse(std::span<uint8_t> bytes, CUserData* pInto, SaveFault& fault);
    // Moves a file that does not load aside under a name no other incident took; false, with
    // the reason, when it could not be moved, so the file must not be written over.
    bool SetAside(const std::string& strPath, std::string& strWhy);
    // Leaves the save name's files as they are for this run, telling the player why.
    ReadResult Hold(const char* szSaveName, const std::string& strWhy);
    // Keeps the file about to be replaced when it reads back whole; false when it is there but
    // cannot be read, so it must not be written over.
    bool KeepPrevious(const std::string& strPath, const std::string& strBak);

    CUserData* m_pData;
    // Held save names, with why.
    std::map<std::string, std::string> m_held;
};
