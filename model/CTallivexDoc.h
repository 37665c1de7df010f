// The list document: the list of line items, by value, and the pricing profile applied to it.
#pragma once

#include "afx/CArray.h"
#include "afx/CDocument.h"
#include "model/CLineItem.h"
#include "model/CProfile.h"

class CTallivexDoc : public CDocument {
public:
    CTallivexDoc() = default;
    ~CTallivexDoc() override = default;

    void Serialize(CArchive& ar) override;

    void AddItem(CLineItem item);
    void ReplaceItem(CLineItem item, int nIndex);
    void RemoveItem(int nIndex);
    int GetItemCount() const;
    CLineItem GetItem(int nIndex) const;

    CProfile m_profile;

protected:
    CArray<CLineItem, const CLineItem&> m_items;
};
