// One line of a list: a material with its price, quantity, the width and height the quantity can
// be worked out from, and the line total.
#pragma once

#include "afx/CObject.h"
#include "afx/CString.h"

class CLineItem : public CObject {
public:
    CLineItem() = default;
    CLineItem(const CLineItem&) = default;
    CLineItem(CLineItem&&) noexcept = default;
    CLineItem& operator=(const CLineItem&) = default;
    CLineItem& operator=(CLineItem&&) noexcept = default;
    ~CLineItem() override = default;

    void Serialize(CArchive& ar) override;

    CString m_strName;
    double m_dPrice = 0.0;
    double m_dQty = 0.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dTotal = 0.0;
};
