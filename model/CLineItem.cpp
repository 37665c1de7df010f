#include "model/CLineItem.h"

#include "afx/CArchive.h"

void CLineItem::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        ar >> m_strName;
        ar >> m_dPrice;
        ar >> m_dQty;
        ar >> m_dWidth;
        ar >> m_dHeight;
        ar >> m_dTotal;
    } else {
        ar << m_strName;
        ar << m_dPrice;
        ar << m_dQty;
        ar << m_dWidth;
        ar << m_dHeight;
        ar << m_dTotal;
    }
}
