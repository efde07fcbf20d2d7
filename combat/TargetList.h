// The creatures a skill object may hit on one tile: a tile holds a few, so they are kept in
// the list itself and a hit test makes no allocation; a crowded tile spills onto the heap.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

class ICreature;

class CTargetList {
public:
    static constexpr size_t INLINE = 16;

    void push_back(ICreature* pCrt)
    {
        if (m_nSize < INLINE) {
            m_aInline[m_nSize] = pCrt;
        } else {
            if (m_vMore.empty())
                m_vMore.assign(m_aInline.begin(), m_aInline.end());
            m_vMore.push_back(pCrt);
        }
        ++m_nSize;
    }
    ICreature* const* begin() const { return m_nSize <= INLINE ? m_aInline.data() : m_vMore.data(); }
    ICreature* const* end() const { return begin() + m_nSize; }
    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    ICreature* operator[](size_t i) const { return begin()[i]; }

private:
    std::array<ICreature*, INLINE> m_aInline{};
    std::vector<ICreature*> m_vMore;  // all of them, once past the inline ones
    size_t m_nSize = 0;
};
