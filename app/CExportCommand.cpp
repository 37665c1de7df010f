#include "app/CExportCommand.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "afx/CDisplayText.h"
#include "afx/CFile.h"
#include "app/CBatchIo.h"
#include "app/CCommandLine.h"
#include "model/CCsvExport.h"
#include "model/CTallivexList.h"

namespace {

// "," ";" or a tab ("tab"), for export.
bool ParseSeparator(std::string_view value, char& separator) {
    if (value == "," || value == ";" || value == "\t") separator = value[0];
    else if (CBatchIo::Lower(value) == "tab") separator = '\t';
    else return false;
    return true;
}

// The CSV as a terminal shows it safely: each line's controls and invisible characters as visible
// symbols, as the sheet shows names; the line ends stay.
std::string ForTerminal(std::string_view csv) {
    std::string out;
    while (!csv.empty()) {
        const size_t end = csv.find("\r\n");
        const std::string_view line = csv.substr(0, end);
        out += CDisplayText::ToTerminal(CString::FromUtf8(line).View());
        out += "\r\n";
        csv.remove_prefix(end == std::string_view::npos ? csv.size() : end + 2);
    }
    return out;
}

}  // namespace

int CExportCommand::Run(const std::vector<std::string_view>& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {"--separator"}, {"--force"}, line, error)) return CBatchIo::UsageError(CBatchIo::Text(error));
    if (line.bHelp) return CBatchIo::ShowHelp();
    bool force = false;
    char separator = ',';
    for (const auto& [name, value] : line.options) {
        if (name == "--force") force = true;
        else if (!ParseSeparator(value, separator))
            return CBatchIo::UsageError(CBatchIo::Text("--separator: \"" + std::string(value) + "\" is not \",\", \";\" or tab"));
    }
    if (line.operands.size() != 2) return CBatchIo::UsageError(u"export: name the list file and the CSV file to write");
    const CString listPath = CString::FromPathBytes(line.operands[0]);
    const CString csvPath = CBatchIo::OutputPath(line.operands[1]);

    if (const auto refused = CBatchIo::RefuseOutput(listPath, csvPath, force, u"the list")) return CBatchIo::FileError(*refused);
    CTallivexList doc;
    CBatchIo::ReadList(listPath, doc);
    std::string csv;
    CCsvExport exporter;
    if (!exporter.Export(doc, csv, separator)) return CBatchIo::FileError(listPath + u": " + exporter.m_strError);
    if (const int fd = CFile::StreamDescriptor(csvPath); fd >= 0 && isatty(fd)) csv = ForTerminal(csv);

    // Through the safe save, as import writes a list: the file appears only once it is complete
    // (a stream takes the bytes as they come).
    CFile file;
    CFileException openError;
    if (!file.Open(csvPath, CFile::modeCreate | CFile::modeWrite | (force ? 0u : UINT{CFile::modeCreateNew}), &openError))
        return CBatchIo::FileError(openError.GetErrorMessage());
    constexpr size_t kChunk = size_t{1} << 30;
    for (size_t at = 0; at < csv.size(); at += kChunk)
        file.Write(csv.data() + at, static_cast<UINT>(std::min(kChunk, csv.size() - at)));
    file.Close();
    return CBatchIo::kExitDone;
}
