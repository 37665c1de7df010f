#include "sheet/CSheetPrinter.h"

#include <algorithm>

#include "sheet/CCostingSheet.h"
#include "sheet/CSheetCsvWriter.h"
#include "sheet/CSheetJsonWriter.h"
#include "sheet/CSheetTextWriter.h"

CSheetPrinter::CSheetPrinter(Writer writer, size_t nChunkSize)
    : m_writer(std::move(writer)), m_nChunkSize(std::max<size_t>(nChunkSize, 4096)) {}

BOOL CSheetPrinter::ParseFormat(std::string_view name, Format& format) {
    if (name == "text") format = formatText;
    else if (name == "csv") format = formatCsv;
    else if (name == "json") format = formatJson;
    else return FALSE;
    return TRUE;
}

std::string CSheetPrinter::ToString(const CTallivexList& doc, Format format) {
    std::string all;
    CSheetPrinter printer([&all](std::string_view chunk) { all.append(chunk); });
    printer.Print(doc, format);
    return all;
}

void CSheetPrinter::Print(const CTallivexList& doc, Format format) {
    m_strOut.clear();
    m_strOut.reserve(m_nChunkSize + 4096);
    switch (format) {
    case formatCsv: PrintCsv(doc); break;
    case formatJson: PrintJson(doc); break;
    default: PrintText(doc); break;
    }
    Flush();
}

void CSheetPrinter::FlushIfFull() {
    if (m_strOut.size() >= m_nChunkSize) Flush();
}

void CSheetPrinter::Flush() {
    if (m_strOut.empty()) return;
    m_writer(m_strOut);
    m_strOut.clear();
}

void CSheetPrinter::PrintText(const CTallivexList& doc) {
    // First pass: the widths of the columns, and the subtotal in index order.
    int widths[4];
    CSheetTextWriter::StartWidths(widths);
    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CTallivexList::ItemView item = doc.GetItemView(i);
        widths[0] = std::max(widths[0], CSheetTextWriter::NameWidth(item.strName));
        widths[1] = std::max(widths[1], CSheetTextWriter::AmountWidth(item.dPrice));
        widths[2] = std::max(widths[2], CSheetTextWriter::AmountWidth(item.dQty));
        widths[3] = std::max(widths[3], CSheetTextWriter::AmountWidth(item.dTotal));
        dTotal = CCostingSheet::AddItemTotal(dTotal, item.dTotal);
    }
    CSheetTextWriter::FinishWidths(widths, doc.m_profile, dTotal);
    CSheetTextWriter::AppendHead(m_strOut, widths);
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        CSheetTextWriter::AppendItem(m_strOut, widths, doc.GetItemView(i));
        FlushIfFull();
    }
    CSheetTextWriter::AppendTail(m_strOut, widths, doc.m_profile, dTotal);
}

void CSheetPrinter::PrintCsv(const CTallivexList& doc) {
    CSheetCsvWriter::AppendHead(m_strOut);
    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CTallivexList::ItemView item = doc.GetItemView(i);
        CSheetCsvWriter::AppendItem(m_strOut, item);
        dTotal = CCostingSheet::AddItemTotal(dTotal, item.dTotal);
        FlushIfFull();
    }
    CSheetCsvWriter::AppendTail(m_strOut, doc.m_profile, dTotal);
}

void CSheetPrinter::PrintJson(const CTallivexList& doc) {
    CSheetJsonWriter::AppendHead(m_strOut);
    double dTotal = 0.0;
    const int count = doc.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const CTallivexList::ItemView item = doc.GetItemView(i);
        CSheetJsonWriter::AppendItem(m_strOut, item, i == 0);
        dTotal = CCostingSheet::AddItemTotal(dTotal, item.dTotal);
        FlushIfFull();
    }
    CSheetJsonWriter::AppendMiddle(m_strOut, doc.m_profile, count > 0);
    for (int i = 0; i < count; ++i) {
        CSheetJsonWriter::AppendItemRow(m_strOut, doc.GetItemView(i));
        FlushIfFull();
    }
    CSheetJsonWriter::AppendTail(m_strOut, doc.m_profile, dTotal);
}
