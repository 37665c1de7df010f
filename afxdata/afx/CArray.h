// The framework's growable array: ordered, contiguous, elements held by value; growth is geometric.
#pragma once

#include <cstddef>
#include <utility>

#include "afx/AfxTypes.h"
#include <vector>

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
public:
    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }

    // New elements are default-constructed; a size of 0 releases the storage.
    void SetSize(int nNewSize) {
        if (nNewSize <= 0) { RemoveAll(); return; }
        m_data.resize(static_cast<std::size_t>(nNewSize));
    }
    int Add(ARG_TYPE newElement) {
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    int Add(TYPE&& newElement) {
        m_data.push_back(std::move(newElement));
        return GetSize() - 1;
    }
    // A new default element at the end, to be filled where it lies.
    TYPE& AddNew() { return m_data.emplace_back(); }
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }
    void RemoveAt(int nIndex) { m_data.erase(m_data.begin() + nIndex); }
    // The element before index nIndex (0 to the size); the elements from there move down one.
    void InsertAt(int nIndex, ARG_TYPE newElement) { m_data.insert(m_data.begin() + nIndex, newElement); }
    // Gives back the storage that geometric growth reserved beyond the size.
    void FreeExtra() { m_data.shrink_to_fit(); }
    void Reserve(int n) { if (n > 0) m_data.reserve(static_cast<std::size_t>(n)); }

    const TYPE& GetAt(int nIndex) const { return m_data[static_cast<std::size_t>(nIndex)]; }
    TYPE& ElementAt(int nIndex) { return m_data[static_cast<std::size_t>(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[static_cast<std::size_t>(nIndex)] = newElement; }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    const TYPE* GetData() const { return m_data.data(); }
    std::size_t GetAllocatedBytes() const { return m_data.capacity() * sizeof(TYPE); }

private:
    std::vector<TYPE> m_data;
};
