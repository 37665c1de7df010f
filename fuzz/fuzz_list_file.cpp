// The list file reader on any bytes: through a file, CFile, CArchive and the document's Serialize.
// A file that reads must save as the same bytes once its names are written wide and its lengths in
// their shortest form; a file that does not read must fail where and as the bytes say, keeping the
// records before the damage. A list that reads is exported, and the export's CSV imports as a list
// that saves as those same bytes, unless CSV cannot hold it (a lone surrogate, a NaN with a
// payload), which the export refuses. Anything else aborts, and so is a finding.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "afx/CArchive.h"
#include "tests/support/CCanonicalListFile.h"
#include "fuzz/CScratchFolder.h"
#include "model/CCsvExport.h"
#include "model/CCsvImport.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"

namespace {

const CScratchFolder& Scratch() {
    static const CScratchFolder folder;
    return folder;
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "list file finding: %s\n", what);
    std::abort();
}

void Save(CTallivexDoc& doc, const std::string& path) {
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) Finding("cannot save");
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
}

// What CSV in UTF-8 cannot hold exactly: a name that is not whole UTF-16, a NaN other than the two
// quiet ones.
bool CsvCannotHold(const CTallivexDoc& doc) {
    const auto quiet = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        if (CString::FromUtf8(item.m_strName.ToUtf8()) != item.m_strName) return true;
        for (double d : {item.m_dPrice, item.m_dQty, item.m_dWidth, item.m_dHeight, item.m_dTotal})
            if (std::isnan(d) && (std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63)) != quiet) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AfxSetModule(TallivexModule());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string inPath = Scratch().PathOf("in.tx");
    const std::string outPath = Scratch().PathOf("out.tx");
    CScratchFolder::WriteFile(inPath, data, size);
    const CCanonicalListFile::Result expected = CCanonicalListFile::Read(data, size);

    CTallivexDoc doc;
    bool read = false;
    try {
        CFile file;
        if (!file.Open(CString::FromPathBytes(inPath), CFile::modeRead)) Finding("the input file does not open");
        CArchive ar(&file, CArchive::load, 4096);
        doc.Serialize(ar);
        ar.Close();
        file.Close();
        read = true;
    } catch (const CArchiveException& e) {
        const auto cause = expected.outcome == CCanonicalListFile::endOfFile ? CArchiveException::endOfFile
                                                                             : CArchiveException::badIndex;
        if (expected.outcome == CCanonicalListFile::readInFull) Finding("a valid file failed to read");
        if (e.m_cause != cause) Finding("the failure has the wrong cause");
        if (e.m_nOffset != expected.nOffset) Finding("the failure names the wrong offset");
        if (e.m_nRecord != static_cast<int>(expected.nRecords) + 1) Finding("the failure names the wrong record");
    }
    if (read && expected.outcome != CCanonicalListFile::readInFull) Finding("a damaged file read without error");
    if (doc.GetItemCount() != static_cast<int>(expected.nRecords)) Finding("the records before the damage are not kept");
    if (!read) return 0;

    Save(doc, outPath);
    if (CScratchFolder::ReadFile(outPath) != expected.saved) Finding("the saved bytes differ from the file read");

    std::string csv;
    CCsvExport exporter;
    if (!exporter.Export(doc, csv)) {
        if (!CsvCannotHold(doc)) Finding("the export refused a list that CSV can hold");
        return 0;
    }
    if (CsvCannotHold(doc)) Finding("the export took a list that CSV cannot hold");
    CTallivexDoc back;
    CCsvImport import;
    if (!import.Import(csv, back)) Finding("the export's CSV does not import");
    Save(back, outPath);
    if (CScratchFolder::ReadFile(outPath) != expected.saved) Finding("the export's CSV imports as another list");
    return 0;
}
