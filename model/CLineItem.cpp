#include "model/CLineItem.h"

#include "afx/CArchive.h"

void CLineItem::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        ar >> m_strName;
        if (double values[5]; ar.ReadBufferedDoubles(values, 5)) {
            m_dPrice = values[0];
            m_dQty = values[1];
            m_dWidth = values[2];
            m_dHeight = values[3];
            m_dTotal = values[4];
            return;
        }
        // Near the end of the buffer, or of a damaged file: each field is kept as soon as it is read.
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
