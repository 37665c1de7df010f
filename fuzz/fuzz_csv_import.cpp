// The CSV reader of `tallivex import` on any text, in any of its separators and encodings. A refusal adds nothing to the list and names a
// line the text has; an import gives at most one item per line, and the items, written out again
// by the export, import as the same items bit for bit. Anything else aborts, and so is a finding.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/CCsvExport.h"
#include "model/CCsvImport.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "CSV import finding: %s\n", what);
    std::abort();
}

// The items from index first on, as the export writes them.
std::string AsCsv(const CTallivexDoc& doc, int first) {
    CTallivexDoc items;
    for (int i = first; i < doc.GetItemCount(); ++i) items.AddItem(doc.GetItem(i));
    std::string out;
    CCsvExport exporter;
    if (!exporter.Export(items, out)) Finding("the export refused items that an import made");
    return out;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameItem(const CLineItem& a, const CLineItem& b) {
    return a.m_strName == b.m_strName && SameBits(a.m_dPrice, b.m_dPrice) && SameBits(a.m_dQty, b.m_dQty) &&
           SameBits(a.m_dWidth, b.m_dWidth) && SameBits(a.m_dHeight, b.m_dHeight) && SameBits(a.m_dTotal, b.m_dTotal);
}

// Lines as the reader counts them: CRLF, LF and a lone CR each end one.
long long LineCount(std::string_view text) {
    long long ends = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++ends;
    return ends + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AfxSetModule(TallivexModule());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CTallivexDoc doc;
    CLineItem kept;
    kept.m_strName = u"kept";
    kept.m_dTotal = 1.0;
    doc.AddItem(kept);

    CCsvImport import;
    const long long lines = LineCount(text);
    if (!import.Import(text, doc)) {
        if (doc.GetItemCount() != 1 || !SameItem(doc.GetItem(0), kept)) Finding("a refused import changed the list");
        if (import.m_nErrorLine < 1 || import.m_nErrorLine > lines) Finding("the refusal names a line the text has not");
        // Past the named columns a row may run on in empty fields: at most one more than its separators.
        if (import.m_nErrorColumn < 0 || static_cast<size_t>(import.m_nErrorColumn) > size + 1)
            Finding("the refusal names an impossible column");
        const std::string message = import.m_strError.ToUtf8();
        if (message.rfind("line " + std::to_string(import.m_nErrorLine), 0) != 0) Finding("the message does not start with its line");
        return 0;
    }
    if (!import.m_strError.IsEmpty() || import.m_nErrorLine != 0) Finding("an import that worked left an error behind");
    if (!SameItem(doc.GetItem(0), kept)) Finding("the import changed an item the list held before");
    if (doc.GetItemCount() - 1 > lines) Finding("more items than lines");

    CTallivexDoc again;
    CCsvImport second;
    if (!second.Import(AsCsv(doc, 1), again)) Finding("the items written out again do not import");
    if (again.GetItemCount() != doc.GetItemCount() - 1) Finding("the items written out again import as another count");
    for (int i = 0; i < again.GetItemCount(); ++i)
        if (!SameItem(again.GetItem(i), doc.GetItem(i + 1))) Finding("the items written out again import as other items");
    return 0;
}
