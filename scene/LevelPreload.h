// What a level's statuses and skills need in a battle, found from the tables and brought in at
// its load, so a battle never asks for it the first time a status or a hit shows. Found from the
// monsters its waves, lists and show send, every hero class (the heads offer what the profile
// holds) with the skills and levels it may be given, the gates and the fifth head, and in turn
// what their skills, statuses, effects and traps give. The magic pictures (those the statuses'
// views attach, those the skills' objects fly, burst and show on whom they hit or help) are held
// in the resource cache until the scene closes; each status is made once and dropped, so the
// free lists hold blocks of its size and its effects'. A picture the tables do not lead to still
// loads at its first sight.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/ResLoader.h"

class CAni;
struct SceneInfo;

class CLevelPreload {
public:
    struct SFound {
        std::vector<int32_t> vMagics;    // smallest first
        std::vector<int32_t> vStatuses;  // smallest first, each with its record
    };

    CLevelPreload() = default;
    CLevelPreload(const CLevelPreload&) = delete;
    CLevelPreload& operator=(const CLevelPreload&) = delete;

    static SFound Find(const SceneInfo& scene);
    // Brings in the scene's, its pictures held in place of those held before.
    void Hold(const SceneInfo& scene);
    void Drop();
    size_t GetHeldCount() const { return m_vHeld.size(); }

private:
    std::vector<CHeldRes<CAni>> m_vHeld;
};
