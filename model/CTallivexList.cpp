#include "model/CTallivexList.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "afx/CArchive.h"

namespace {

// The smallest record a file can hold: an empty name in its one-byte form, then five doubles.
constexpr ULONGLONG kSmallestRecord = 1 + 5 * 8;
// Records from which a list read again takes the count of its first read for its room.
constexpr int kRecountedList = 4096;
// Unused room of a list read that is kept rather than given back by a copy of the list.
constexpr size_t kKeptSpareRoom = size_t{128} << 10;
// Units a string holds inside itself, without a block of its own.
const size_t kInlineUnits = std::u16string().capacity();

}  // namespace

void CTallivexList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int i = 0; i < m_items.GetSize(); ++i) m_items[i].Serialize(ar);
    } else {
        // Room at once for as many records as the rest of the file could hold: the list then never
        // grows in steps, each of which would move every record into new memory. Room that no
        // record takes is never touched, so it costs no memory, and FreeExtra mostly hands it back.
        if (const CFile* pFile = ar.GetFile()) {
            const ULONGLONG length = pFile->GetLength();
            const ULONGLONG position = ar.GetPosition();
            ULONGLONG room = length > position ? (length - position) / kSmallestRecord : 0;
            // The same long list read whole again: as many records as before, so the list is never
            // copied into a block of its exact size. Should it hold more after all, it grows as usual.
            if (position == 0 && m_items.GetSize() == 0 && m_nLastReadCount >= kRecountedList &&
                pFile->GetIdentity().Exists() && pFile->GetIdentity() == m_lastRead)
                room = std::min(room, static_cast<ULONGLONG>(m_nLastReadCount));
            const auto spare = static_cast<ULONGLONG>(INT_MAX - m_items.GetSize());
            try {
                m_items.Reserve(m_items.GetSize() + static_cast<int>(std::min(room, spare)));
            } catch (const std::bad_alloc&) {
                // Without it the list grows step by step, as far as memory goes.
            }
        }
        const ULONGLONG start = ar.GetPosition();
        const int before = m_items.GetSize();
        ULONGLONG nameBytes = 0;  // the names' own blocks, roughly
        while (!ar.AtEndOfFile()) {
            // Read where it is kept, never moved there; a record that fails to read leaves no item.
            const int index = m_items.GetSize();
            CLineItem& item = m_items.AddNew();
            try {
                item.Serialize(ar);
            } catch (...) {
                m_items.SetSize(index);
                throw;
            }
            if (const size_t units = item.m_strName.Str().capacity(); units > kInlineUnits) nameBytes += 2 * units + 18;
        }
        // FreeExtra copies the list into a block of its exact size, and for a moment both are
        // held. A file of small records with names just too long to live inside their strings
        // would then take four times its size in memory: there the room stays, untouched. So does
        // a short list's: the little room it leaves unused costs less than copying the list.
        const ULONGLONG copyPeak = 2 * static_cast<ULONGLONG>(m_items.GetSize()) * sizeof(CLineItem) + nameBytes;
        const size_t spare = m_items.GetAllocatedBytes() - static_cast<size_t>(m_items.GetSize()) * sizeof(CLineItem);
        if (spare > kKeptSpareRoom && copyPeak <= 3 * (ar.GetPosition() - start)) m_items.FreeExtra();
        const CFile* pFile = ar.GetFile();
        m_lastRead = pFile && start == 0 ? pFile->GetIdentity() : CFileIdentity();
        m_nLastReadCount = m_items.GetSize() - before;
    }
}

void CTallivexList::AddItem(CLineItem item) {
    m_items.Add(std::move(item));
}

// Only an index of an existing item is replaced; any other leaves the list as it is.
void CTallivexList::ReplaceItem(CLineItem item, int nIndex) {
    if (nIndex >= 0 && nIndex < m_items.GetSize()) m_items[nIndex] = std::move(item);
}

// Rebuilt through a temporary list; an index that names no item removes nothing. The temporary
// list is made before any item moves and then becomes the list, so that running out of memory
// leaves the list as it was.
void CTallivexList::RemoveItem(int nIndex) {
    CArray<CLineItem, const CLineItem&> kept;
    kept.Reserve(m_items.GetSize());
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (i != nIndex) kept.Add(std::move(m_items[i]));
    m_items = std::move(kept);
}

int CTallivexList::GetItemCount() const { return m_items.GetSize(); }

// An index outside the list gives an empty item rather than reading past it.
CLineItem CTallivexList::GetItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return CLineItem();
    return m_items[nIndex];
}
