// The units of a list's names, back to back in a few large blocks rather than a heap block each:
// a name takes its units and nothing more. Units stay where they were put until the pool is
// cleared, so an item can point at its name; a name that is no longer used stays as garbage until
// the list rebuilds its pool.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CNamePool {
public:
    // Copies the units in and returns where they now are (nullptr for an empty name). Throws
    // std::bad_alloc with the pool unchanged.
    const char16_t* Add(std::u16string_view units);
    // The same for a long name, whose units become a block of their own without a copy.
    const char16_t* Adopt(std::u16string&& units);
    // Names from this many units are better adopted than copied.
    static constexpr size_t kAdoptedUnits = size_t{1} << 14;
    // Takes back the units of the name added last, whose item could not be kept.
    void TakeBackLast(size_t nUnits);
    // The units of a name that no item uses any more.
    void Release(size_t nUnits) { m_nGarbage += nUnits; }

    size_t GetUnits() const { return m_nUnits; }
    size_t GetGarbage() const { return m_nGarbage; }
    void Swap(CNamePool& other) noexcept;
    void RemoveAll();

private:
    struct Block {
        std::unique_ptr<char16_t[]> pUnits;
        std::u16string strAdopted;  // an adopted name's units, in place of pUnits
        size_t nCapacity = 0;
        size_t nUsed = 0;
    };
    // The first block is small, so that a short list takes little; each new one doubles, up to this.
    static constexpr size_t kFirstBlockUnits = 512;
    static constexpr size_t kLargestBlockUnits = size_t{1} << 16;

    std::vector<Block> m_blocks;
    size_t m_nUnits = 0;    // every unit added and not taken back, garbage included
    size_t m_nGarbage = 0;
};
