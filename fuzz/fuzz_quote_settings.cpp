// The quote's settings file on any text: read twice over (as written out again) it gives the same
// settings, every warning names its line, and on the quote's page each value is text only: the
// page has exactly the markup it has for plain values, and no control character.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "afx/AfxModule.h"
#include "model/CTallivexList.h"
#include "res/Resources.h"
#include "sheet/CQuote.h"
#include "sheet/CQuotePage.h"
#include "sheet/CQuoteSettings.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "quote settings finding: %s\n", what);
    std::abort();
}

// The same settings with every value that shows a plain word.
CQuoteSettings Plain(const CQuoteSettings& s) {
    auto plain = [](const std::string& v) { return v.empty() ? std::string() : std::string("x"); };
    CQuoteSettings p;
    p.m_strName = plain(s.m_strName);
    for (size_t i = 0; i < s.m_address.size(); ++i) p.m_address.push_back("x");
    p.m_strPhone = plain(s.m_strPhone);
    p.m_strEmail = plain(s.m_strEmail);
    p.m_strTaxNumber = plain(s.m_strTaxNumber);
    p.m_strCurrency = plain(s.m_strCurrency);
    p.m_nValidDays = s.m_nValidDays;
    p.m_strFooter = plain(s.m_strFooter);
    return p;
}

size_t Count(std::string_view text, char c) {
    size_t n = 0;
    for (char t : text) n += t == c ? 1 : 0;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AfxSetModule(TallivexModule());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CQuoteSettings settings;
    std::vector<CString> warnings;
    settings.Parse(text, warnings);
    for (const CString& w : warnings)
        if (w.ToUtf8().rfind("line ", 0) != 0) Finding("a warning that names no line");

    CQuoteSettings again;
    std::vector<CString> none;
    again.Parse(settings.ToText(), none);
    if (!none.empty()) Finding("the settings written out again give warnings");
    if (again.ToText() != settings.ToText()) Finding("the settings written out again read as other settings");

    CTallivexList list;
    CLineItem item;
    item.m_strName = u"Tiles";
    item.m_dPrice = 2.5;
    item.m_dQty = 4;
    list.AddItem(item);
    CQuote quote;
    if (!quote.Make(list, 10, 20)) Finding("a plain quote was refused");
    const CQuotePage::Heading heading{u"List", "2027-01-02", settings.m_strFooter, settings.m_strName};
    const CQuotePage::Heading plainHeading{u"List", "2027-01-02", Plain(settings).m_strFooter, Plain(settings).m_strName};
    CQuotePage::NumberStyle style;
    style.strCurrency = settings.m_strCurrency;
    CQuotePage::NumberStyle plainStyle;
    plainStyle.strCurrency = Plain(settings).m_strCurrency;
    const std::string html = CQuotePage::Html(quote, settings, heading, style, 9);
    const std::string plain = CQuotePage::Html(quote, Plain(settings), plainHeading, plainStyle, 9);
    for (char c : {'<', '>', '"'})
        if (Count(html, c) != Count(plain, c)) Finding("a value reached the page as markup");
    for (const std::string& page : {html, CQuotePage::Text(quote, settings, heading, style)})
        for (char c : page)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n') Finding("a control character on the page");
    return 0;
}
