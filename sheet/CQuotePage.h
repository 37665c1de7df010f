// The customer's quote (CQuote) as text, CSV or a printable HTML page: the business from the
// settings on top, the quote's number, date and customer, the list's title, the items with their
// unit prices, quantities and amounts, then Subtotal, "Sales tax: R %" and Total; below them how
// long the quote is valid and the footer. The margin never shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CPrintPage.h"
#include "sheet/CQuote.h"
#include "sheet/CQuoteSettings.h"

class CQuotePage {
public:
    // How the quote writes an amount: the locale's decimal point and grouping of thousands, and the
    // currency symbol of the settings before it ("$1,234.50"; one that ends in a letter gets a space:
    // "EUR 1,234.50").
    struct NumberStyle {
        std::string strPoint = ".";
        std::string strThousands;
        std::string strGrouping;  // as the C library gives it: each byte a group's size, the last repeated
        std::string strCurrency;
    };
    // The style of LC_NUMERIC (else LC_ALL or LANG); the C locale's when that is not installed.
    static NumberStyle LocaleStyle(std::string_view currency);

    // What goes above the items besides the business.
    struct Heading {
        std::u16string strTitle;  // the list's
        std::string strDate;
        std::string strCustomer;  // UTF-8, as given; shown cleaned
        std::string strNumber;
    };

    static std::string AmountText(std::int64_t nCents, const NumberStyle& style);
    // The shortest decimal that reads back to the quantity, grouped as the amounts are.
    static std::string QtyText(double dQty, const NumberStyle& style);
    // "Sales tax: 8.25 %": the rate with two decimals, or more when it has them ("8.125 %").
    static std::string TaxLabel(double dSalesTax);

    static std::string Text(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                            const NumberStyle& style);
    // Plain numbers ("1234.50": no grouping, no currency) so that a spreadsheet reads them as numbers.
    static std::string Csv(const CQuote& quote);
    // nPaper: DMPAPER_A4 or DMPAPER_LETTER (afx/AfxPrint.h).
    static std::string Html(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                            const NumberStyle& style, short nPaper);

    // The same page as rows for a print service (AfxPageToPdf, AfxPrintPage); the logo goes as its bytes.
    static CPrintPage Page(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                           const NumberStyle& style);

    // What a quote page is made from.
    struct Parts {
        CQuote quote;
        CQuoteSettings settings;
        Heading heading;
        NumberStyle style;
    };
    // The quote of the list at the margin and tax rate, then the settings file read (each of its
    // faults a line in warnings), the heading's title, today's date and the number style set. FALSE,
    // with the reason in parts.quote.m_strError and no settings read, when the quote cannot be made.
    static bool Prepare(const CTallivexList& list, double dProfitMargin, double dSalesTax, std::u16string_view title,
                        Parts& parts, std::vector<CString>& warnings);

    static constexpr const char* kColumnTitles[4] = {"Material", "Unit price", "Qty", "Amount"};
};
