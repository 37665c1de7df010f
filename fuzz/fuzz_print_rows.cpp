// The print rows' byte form on any bytes, as the print library reads it (the cells where they lie)
// and as a copy: both readers take or refuse the same bytes, a refused page is left empty, every
// cell of a page taken lies inside the bytes and reads the same both ways, and the page written
// out again is the very bytes it was read from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "afx/CPrintPage.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "print rows finding: %s\n", what);
    std::abort();
}

bool IsEmpty(const CPrintPage& page) {
    return page.GetRowCount() == 0 && page.m_columns.empty() && page.m_lead.empty() && page.m_about.empty() &&
           page.m_foot.empty() && page.m_strTitle.empty() && page.m_strLogo.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    // A copy of its own, so that a cell read past the input's end is caught by the sanitizer.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string_view bytes(input);
    CPrintPage view, copy;
    const bool viewed = CPrintPage::DeserializeView(bytes, view);
    const bool copied = CPrintPage::Deserialize(bytes, copy);
    if (viewed != copied) Finding("the two readers disagree on the bytes");
    if (!viewed) {
        if (!IsEmpty(view) || !IsEmpty(copy)) Finding("a refused page is not left empty");
        return 0;
    }
    if (view.m_columns.empty()) Finding("a page was taken with no columns");
    if (view.GetRowCount() != copy.GetRowCount() || view.m_columns.size() != copy.m_columns.size())
        Finding("the two readers give pages of different sizes");
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (size_t r = 0; r < view.GetRowCount(); ++r) {
        if (view.GetRowFlags(r) > (CPrintPage::rowSummary | CPrintPage::rowRuleAbove)) Finding("a row has unknown flags");
        for (size_t c = 0; c < view.m_columns.size(); ++c) {
            const std::string_view cell = view.GetCell(r, c);
            if (!cell.empty() && (cell.data() < begin || cell.data() + cell.size() > end))
                Finding("a cell read in place lies outside the bytes");
            if (cell != copy.GetCell(r, c)) Finding("a cell reads differently in place and as a copy");
        }
    }
    if (view.Serialize() != bytes || copy.Serialize() != bytes)
        Finding("written out again, the page is not the bytes it was read from");
    return 0;
}
