// The list file reader on any bytes: through a file, CFile, CArchive and the document's Serialize.
// A file that reads must save as the same bytes once its names are written wide and its lengths in
// their shortest form; a file that does not read must fail where and as the bytes say, keeping the
// records before the damage. Anything else aborts, and so is a finding.
#include <cstdio>
#include <cstdlib>

#include "afx/CArchive.h"
#include "tests/support/CCanonicalListFile.h"
#include "fuzz/CScratchFolder.h"
#include "model/CTallivexDoc.h"

namespace {

const CScratchFolder& Scratch() {
    static const CScratchFolder folder;
    return folder;
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "list file finding: %s\n", what);
    std::abort();
}

}  // namespace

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

    CFile file;
    if (!file.Open(CString::FromPathBytes(outPath), CFile::modeCreate | CFile::modeWrite)) Finding("cannot save");
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
    if (CScratchFolder::ReadFile(outPath) != expected.saved) Finding("the saved bytes differ from the file read");
    return 0;
}
