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

    // The line total that a new or changed item gets: quantity by price, one multiplication. The
    // record keeps whatever total it is given; a total read from a file is never recomputed.
    static double LineTotal(double dQty, double dPrice) { return dQty * dPrice; }
    // The quantity that the area calculator gives: height by width, one multiplication.
    static double AreaQty(double dWidth, double dHeight) { return dHeight * dWidth; }

    CString m_strName;
    double m_dPrice = 0.0;
    double m_dQty = 0.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dTotal = 0.0;
};
