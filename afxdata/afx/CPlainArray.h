// A growable array of trivially copyable elements in one malloc block. It grows with realloc, which
// moves a large block by remapping its pages rather than copying them, so a list of a million rows
// never copies itself while it fills. Clear keeps the room for the next fill.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <typename TYPE>
class CPlainArray {
    static_assert(std::is_trivially_copyable_v<TYPE>, "CPlainArray holds trivially copyable elements only");

public:
    CPlainArray() = default;
    CPlainArray(const CPlainArray&) = delete;
    CPlainArray& operator=(const CPlainArray&) = delete;
    ~CPlainArray() { std::free(m_pData); }

    size_t GetSize() const { return m_nSize; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }
    TYPE& operator[](size_t i) { return m_pData[i]; }
    const TYPE& operator[](size_t i) const { return m_pData[i]; }

    void Clear() { m_nSize = 0; }
    // Clears and gives the room back.
    void FreeAll() {
        std::free(m_pData);
        m_pData = nullptr;
        m_nSize = m_nCapacity = 0;
    }
    // Room for n elements in all; throws std::bad_alloc and keeps the elements when there is none.
    void Reserve(size_t n) {
        if (n <= m_nCapacity) return;
        if (n > static_cast<size_t>(-1) / sizeof(TYPE)) throw std::bad_alloc();
        void* p = std::realloc(m_pData, n * sizeof(TYPE));
        if (!p) throw std::bad_alloc();
        m_pData = static_cast<TYPE*>(p);
        m_nCapacity = n;
    }
    // Makes room for n more elements at the end and returns where they go; the size grows by n.
    TYPE* Extend(size_t n) {
        if (m_nCapacity - m_nSize < n) Grow(n);
        TYPE* at = m_pData + m_nSize;
        m_nSize += n;
        return at;
    }
    // Inserts one element before index i (i at most the size).
    void InsertAt(size_t i, const TYPE& value) {
        if (m_nCapacity == m_nSize) Grow(1);
        std::memmove(m_pData + i + 1, m_pData + i, (m_nSize - i) * sizeof(TYPE));
        m_pData[i] = value;
        ++m_nSize;
    }

private:
    void Grow(size_t n) {
        const size_t need = m_nSize + n;
        if (need < m_nSize) throw std::bad_alloc();
        size_t room = m_nCapacity < 16 ? 16 : (m_nCapacity > static_cast<size_t>(-1) / 2 ? need : 2 * m_nCapacity);
        if (room < need) room = need;
        Reserve(room);
    }

    TYPE* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
};
