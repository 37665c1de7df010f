#include "model/CTallivexDoc.h"

#include <algorithm>
#include <climits>
#include <new>

#include "afx/CArchive.h"

namespace {

// The smallest record a file can hold: an empty name in its one-byte form, then five doubles.
constexpr ULONGLONG kSmallestRecord = 1 + 5 * 8;

}  // namespace

void CTallivexDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int i = 0; i < m_items.GetSize(); ++i) m_items[i].Serialize(ar);
    } else {
        // Room at once for as many records as the rest of the file could hold: the list then never
        // grows in steps, each of which would move every record into new memory. Room that no
        // record takes is never touched, so it costs no memory, and FreeExtra hands it back.
        if (const CFile* pFile = ar.GetFile()) {
            const ULONGLONG length = pFile->GetLength();
            const ULONGLONG position = ar.GetPosition();
            const ULONGLONG room = length > position ? (length - position) / kSmallestRecord : 0;
            const auto spare = static_cast<ULONGLONG>(INT_MAX - m_items.GetSize());
            try {
                m_items.Reserve(m_items.GetSize() + static_cast<int>(std::min(room, spare)));
            } catch (const std::bad_alloc&) {
                // Without it the list grows step by step, as far as memory goes.
            }
        }
        while (!ar.AtEndOfFile()) {
            CLineItem item;
            item.Serialize(ar);
            m_items.Add(std::move(item));
        }
        m_items.FreeExtra();
    }
}

void CTallivexDoc::AddItem(CLineItem item) {
    m_items.Add(std::move(item));
}

// Only an index of an existing item is replaced; any other leaves the list as it is.
void CTallivexDoc::ReplaceItem(CLineItem item, int nIndex) {
    if (nIndex >= 0 && nIndex < m_items.GetSize()) m_items[nIndex] = std::move(item);
}

// Rebuilt through a temporary list; an index that names no item removes nothing.
void CTallivexDoc::RemoveItem(int nIndex) {
    CArray<CLineItem, const CLineItem&> kept;
    kept.Reserve(m_items.GetSize());
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (i != nIndex) kept.Add(std::move(m_items[i]));
    m_items.RemoveAll();
    m_items.Reserve(kept.GetSize());
    for (int i = 0; i < kept.GetSize(); ++i) m_items.Add(std::move(kept[i]));
}

int CTallivexDoc::GetItemCount() const { return m_items.GetSize(); }

// An index outside the list gives an empty item rather than reading past it.
CLineItem CTallivexDoc::GetItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return CLineItem();
    return m_items[nIndex];
}
