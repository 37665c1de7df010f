/*
 * Keeps the text of names in a list of blocks and hands out pointers into them, which hold while
 * the list grows because moving a block does not move its buffer. Add fills only the last block,
 * while Adopt appends one that is already full, so the next Add opens another. TakeBackLast can
 * undo just the latest of either.
 */
#include "model/CNamePool.h"

#include <algorithm>
#include <cstring>

const char16_t* CNamePool::Add(std::u16string_view units) {
    if (units.empty()) return nullptr;
    if (m_blocks.empty() || m_blocks.back().nCapacity - m_blocks.back().nUsed < units.size()) {
        // With a full block of 512 units, the next gets 1024, and so on up to 65536.
        const size_t next = m_blocks.empty() ? kFirstBlockUnits : std::min(2 * m_blocks.back().nCapacity, kLargestBlockUnits);
        Block block;
        // A name longer than a block has a block of its own.
        block.nCapacity = std::max(next, units.size());
        block.pUnits = std::make_unique_for_overwrite<char16_t[]>(block.nCapacity);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    char16_t* at = block.pUnits.get() + block.nUsed;
    std::memcpy(at, units.data(), units.size() * sizeof(char16_t));
    block.nUsed += units.size();
    m_nUnits += units.size();
    return at;
}

// For long names only: a short string keeps its units inside the object, so they would move when
// m_blocks grows.
const char16_t* CNamePool::Adopt(std::u16string&& units) {
    if (units.empty()) return nullptr;
    m_blocks.reserve(m_blocks.size() + 1);  // what can fail, before the units move
    Block& block = m_blocks.emplace_back();
    block.strAdopted = std::move(units);
    block.nCapacity = block.nUsed = block.strAdopted.size();
    m_nUnits += block.nUsed;
    return block.strAdopted.data();
}

void CNamePool::TakeBackLast(size_t nUnits) {
    if (nUnits == 0 || m_blocks.empty()) return;
    Block& last = m_blocks.back();
    last.nUsed -= std::min(last.nUsed, nUnits);
    if (last.nUsed == 0) m_blocks.pop_back();
    m_nUnits -= nUnits;
}

void CNamePool::Swap(CNamePool& other) noexcept {
    m_blocks.swap(other.m_blocks);
    std::swap(m_nUnits, other.m_nUnits);
    std::swap(m_nGarbage, other.m_nGarbage);
}

void CNamePool::RemoveAll() {
    // Swapping with an empty vector also gives back the vector's own memory, which clear() would
    // keep.
    std::vector<Block>().swap(m_blocks);
    m_nUnits = 0;
    m_nGarbage = 0;
}
