// The list that a document holds: its line items, by value and in order, and the pricing profile
// applied to them. What the costing sheet, the printer, the import and the export work on, with
// nothing of the screens: the document adds the file steps and the commands around it.
#pragma once

#include "afx/CArray.h"
#include "afx/CFileIdentity.h"
#include "model/CLineItem.h"
#include "model/CProfile.h"

class CArchive;

class CTallivexList {
public:
    // The list file's records, back to back: written in list order, or read to the end of the file
    // and appended.
    void Serialize(CArchive& ar);

    void AddItem(CLineItem item);
    void ReplaceItem(CLineItem item, int nIndex);
    void RemoveItem(int nIndex);
    int GetItemCount() const;
    CLineItem GetItem(int nIndex) const;

    CProfile m_profile;

protected:
    CArray<CLineItem, const CLineItem&> m_items;

private:
    // The file the list was last read from, as it was, and how many records it held: the open reads
    // a file twice, and the second read makes exactly the room the first one found.
    CFileIdentity m_lastRead;
    int m_nLastReadCount = 0;
};
