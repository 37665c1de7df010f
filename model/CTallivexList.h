// The list that a document holds: its line items, by value and in order, and the pricing profile
// applied to them. What the costing sheet, the printer, the import and the export work on, with
// nothing of the screens: the document adds the file steps and the commands around it.
#pragma once

#include <string_view>

#include "afx/CArray.h"
#include "afx/CFileIdentity.h"
#include "model/CLineItem.h"
#include "model/CNamePool.h"
#include "model/CProfile.h"

class CArchive;

class CTallivexList {
public:
    CTallivexList() = default;
    CTallivexList(const CTallivexList& other);
    CTallivexList& operator=(const CTallivexList& other);

    // The list file's records, back to back: written in list order, or read to the end of the file
    // and appended.
    void Serialize(CArchive& ar);

    void AddItem(CLineItem item);
    void ReplaceItem(CLineItem item, int nIndex);
    void RemoveItem(int nIndex);
    // Puts the item before index nIndex (0 to the count); any other index leaves the list as it is.
    // Throws std::bad_alloc with the list unchanged.
    void InsertItem(CLineItem item, int nIndex);
    int GetItemCount() const;
    CLineItem GetItem(int nIndex) const;
    // An item where the list keeps it, with no copy of its name: valid until the list next changes.
    struct ItemView {
        std::u16string_view strName;
        double dPrice = 0.0;
        double dQty = 0.0;
        double dWidth = 0.0;
        double dHeight = 0.0;
        double dTotal = 0.0;
    };
    ItemView GetItemView(int nIndex) const;

    CProfile m_profile;

protected:
    void RemoveAllItems();

private:
    // An item as the list keeps it: the five numbers, and where its name's units lie in the pool.
    // A line item is handed out as a copy made from it.
    struct CStoredItem {
        const char16_t* pName = nullptr;
        size_t nNameUnits = 0;
        double dPrice = 0.0;
        double dQty = 0.0;
        double dWidth = 0.0;
        double dHeight = 0.0;
        double dTotal = 0.0;
    };
    // The item as the list keeps it, its name put into the pool (a long one taken from the item
    // rather than copied); throws std::bad_alloc with the pool unchanged.
    CStoredItem Keep(CLineItem& item);
    static void MakeItem(const CStoredItem& stored, CLineItem& item);
    // Appends the item; throws std::bad_alloc with the list unchanged.
    void Append(CLineItem& item);
    // Puts the item before index nIndex (0 to the count); throws std::bad_alloc with the list unchanged.
    void Put(CLineItem& item, int nIndex);
    // Once the names no item uses outweigh those in use, the pool is made again from the items.
    void CompactNames();

    CArray<CStoredItem, const CStoredItem&> m_items;
    CNamePool m_names;

    // The file the list was last read from, as it was, and how many records it held: the open reads
    // a file twice, and the second read makes exactly the room the first one found.
    CFileIdentity m_lastRead;
    int m_nLastReadCount = 0;
};
