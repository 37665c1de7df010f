// The list document: the list of line items, by value, and the pricing profile applied to it.
#pragma once

#include "afx/CArray.h"
#include "afx/CDocument.h"
#include "model/CLineItem.h"
#include "model/CProfile.h"

class CTallivexView;

class CTallivexDoc : public CDocument {
    DECLARE_DYNCREATE(CTallivexDoc)
public:
    CTallivexDoc() = default;
    ~CTallivexDoc() override = default;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const CString& strPathName) override;
    BOOL OnSaveDocument(const CString& strPathName) override;
    // Writes a copy of the list to a file the user chooses; the list keeps its own path and title.
    void OnFileSaveAs();
    void SaveAs();

    void AddItem(CLineItem item);
    void ReplaceItem(CLineItem item, int nIndex);
    void RemoveItem(int nIndex);
    int GetItemCount() const;
    CLineItem GetItem(int nIndex) const;

    CProfile m_profile;

    DECLARE_MESSAGE_MAP()

protected:
    CTallivexView* GetFirstView() const;

    CArray<CLineItem, const CLineItem&> m_items;

private:
    // The file the list was last read from, as it was, and how many records it held: the open reads
    // a file twice, and the second read makes exactly the room the first one found.
    CFileIdentity m_lastRead;
    int m_nLastReadCount = 0;
};
