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
// Garbage in the pool of names that is always let be: rebuilding the pool for less gains little.
constexpr size_t kKeptGarbageUnits = size_t{1} << 16;

}  // namespace

CTallivexList::CTallivexList(const CTallivexList& other)
    : m_profile(other.m_profile), m_lastRead(other.m_lastRead), m_nLastReadCount(other.m_nLastReadCount) {
    m_items.Reserve(other.GetItemCount());
    for (int i = 0; i < other.GetItemCount(); ++i) {
        CLineItem item = other.GetItem(i);
        Append(item);
    }
}

CTallivexList& CTallivexList::operator=(const CTallivexList& other) {
    if (this != &other) {
        CTallivexList copy(other);
        m_profile = copy.m_profile;
        m_items = std::move(copy.m_items);
        m_names.Swap(copy.m_names);
        m_lastRead = copy.m_lastRead;
        m_nLastReadCount = copy.m_nLastReadCount;
    }
    return *this;
}

CTallivexList::CStoredItem CTallivexList::Keep(CLineItem& item) {
    CStoredItem stored;
    stored.nNameUnits = item.m_strName.Str().size();
    stored.pName = stored.nNameUnits >= CNamePool::kAdoptedUnits ? m_names.Adopt(std::move(item.m_strName.Str()))
                                                                 : m_names.Add(item.m_strName.View());
    stored.dPrice = item.m_dPrice;
    stored.dQty = item.m_dQty;
    stored.dWidth = item.m_dWidth;
    stored.dHeight = item.m_dHeight;
    stored.dTotal = item.m_dTotal;
    return stored;
}

void CTallivexList::MakeItem(const CStoredItem& stored, CLineItem& item) {
    item.m_strName.Str().assign(stored.pName ? stored.pName : u"", stored.nNameUnits);
    item.m_dPrice = stored.dPrice;
    item.m_dQty = stored.dQty;
    item.m_dWidth = stored.dWidth;
    item.m_dHeight = stored.dHeight;
    item.m_dTotal = stored.dTotal;
}

void CTallivexList::Append(CLineItem& item) { Put(item, m_items.GetSize()); }

void CTallivexList::Put(CLineItem& item, int nIndex) {
    const CStoredItem stored = Keep(item);
    try {
        if (nIndex == m_items.GetSize())
            m_items.Add(stored);
        else
            m_items.InsertAt(nIndex, stored);
    } catch (...) {
        m_names.TakeBackLast(stored.nNameUnits);
        throw;
    }
}

void CTallivexList::CompactNames() {
    if (m_names.GetGarbage() <= std::max(kKeptGarbageUnits, m_names.GetUnits() - m_names.GetGarbage())) return;
    // Made aside and then taken: running out of memory meanwhile leaves the list as it was.
    try {
        CNamePool names;
        CArray<CStoredItem, const CStoredItem&> items;
        items.Reserve(m_items.GetSize());
        for (int i = 0; i < m_items.GetSize(); ++i) {
            CStoredItem stored = m_items[i];
            stored.pName = names.Add(std::u16string_view(stored.pName, stored.nNameUnits));
            items.Add(stored);
        }
        m_items = std::move(items);
        m_names.Swap(names);
    } catch (const std::bad_alloc&) {
        // The garbage stays until the next change.
    }
}

void CTallivexList::RemoveAllItems() {
    m_items.SetSize(0);
    m_names.RemoveAll();
}

void CTallivexList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // One item made and written at a time; its name keeps its room from one to the next.
        CLineItem item;
        for (int i = 0; i < m_items.GetSize(); ++i) {
            MakeItem(m_items[i], item);
            item.Serialize(ar);
        }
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
        const size_t unitsBefore = m_names.GetUnits();
        // Each record is read into one item, whose name keeps its room from one record to the next,
        // then kept; a record that fails to read leaves no item.
        CLineItem item;
        while (!ar.AtEndOfFile()) {
            item.Serialize(ar);
            Append(item);
        }
        const ULONGLONG nameBytes = 2 * static_cast<ULONGLONG>(m_names.GetUnits() - unitsBefore);
        // FreeExtra copies the list into a block of its exact size, and for a moment both are
        // held. A file of small records with names just too long to live inside their strings
        // would then take four times its size in memory: there the room stays, untouched. So does
        // a short list's: the little room it leaves unused costs less than copying the list.
        const ULONGLONG copyPeak = 2 * static_cast<ULONGLONG>(m_items.GetSize()) * sizeof(CStoredItem) + nameBytes;
        const size_t spare = m_items.GetAllocatedBytes() - static_cast<size_t>(m_items.GetSize()) * sizeof(CStoredItem);
        if (spare > kKeptSpareRoom && copyPeak <= 3 * (ar.GetPosition() - start)) m_items.FreeExtra();
        const CFile* pFile = ar.GetFile();
        m_lastRead = pFile && start == 0 ? pFile->GetIdentity() : CFileIdentity();
        m_nLastReadCount = m_items.GetSize() - before;
    }
}

void CTallivexList::AddItem(CLineItem item) { Append(item); }

// Only an index of an existing item is replaced; any other leaves the list as it is.
void CTallivexList::ReplaceItem(CLineItem item, int nIndex) {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return;
    const size_t oldUnits = m_items[nIndex].nNameUnits;
    m_items[nIndex] = Keep(item);
    m_names.Release(oldUnits);
    CompactNames();
}

// An index that names no item removes nothing. The items after it move up in place: nothing to
// allocate, so nothing can fail.
void CTallivexList::RemoveItem(int nIndex) {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return;
    m_names.Release(m_items[nIndex].nNameUnits);
    m_items.RemoveAt(nIndex);
    CompactNames();
}

void CTallivexList::InsertItem(CLineItem item, int nIndex) {
    if (nIndex < 0 || nIndex > m_items.GetSize()) return;
    Put(item, nIndex);
}

int CTallivexList::GetItemCount() const { return m_items.GetSize(); }

// An index outside the list gives an empty item rather than reading past it.
CTallivexList::ItemView CTallivexList::GetItemView(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return {};
    const CStoredItem& stored = m_items[nIndex];
    return {std::u16string_view(stored.pName ? stored.pName : u"", stored.nNameUnits), stored.dPrice, stored.dQty,
            stored.dWidth, stored.dHeight, stored.dTotal};
}

CLineItem CTallivexList::GetItem(int nIndex) const {
    CLineItem item;
    if (nIndex >= 0 && nIndex < m_items.GetSize()) MakeItem(m_items[nIndex], item);
    return item;
}
