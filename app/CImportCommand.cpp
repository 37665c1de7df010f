#include "app/CImportCommand.h"

#include <unistd.h>

#include <string>

#include "afx/CArchive.h"
#include "afx/CFile.h"
#include "app/CBatchIo.h"
#include "app/CCommandLine.h"
#include "model/CCsvImport.h"
#include "model/CTallivexList.h"

int CImportCommand::Run(const std::vector<std::string_view>& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {}, {"--force"}, line, error)) return CBatchIo::UsageError(CBatchIo::Text(error));
    if (line.bHelp) return CBatchIo::ShowHelp();
    const bool force = !line.options.empty();
    if (line.operands.size() != 2) return CBatchIo::UsageError(u"import: name the CSV file and the list file to write");
    const CString csvPath = CString::FromPathBytes(line.operands[0]);
    const CString outPath = CBatchIo::ListFileName(CBatchIo::OutputPath(line.operands[1]));

    if (const auto refused = CBatchIo::RefuseOutput(csvPath, outPath, force, u"the CSV")) return CBatchIo::FileError(*refused);
    if (const int fd = CFile::StreamDescriptor(outPath); fd >= 0 && isatty(fd))
        return CBatchIo::UsageError(u"import: " + outPath + u" is a terminal; send the list to a file (> OUT.tx)");
    const std::string text = CBatchIo::ReadWholeFile(csvPath);
    CTallivexList doc;
    CCsvImport import;
    if (!import.Import(text, doc)) return CBatchIo::FileError(csvPath + u": " + import.m_strError);
    if (!import.m_strWarning.IsEmpty()) CBatchIo::WriteErrorLine(csvPath + u": " + import.m_strWarning);

    // Written as the list screen saves a list; the file replaces OUT only once it is complete, and
    // without --force never replaces a file that appeared at OUT meanwhile.
    CFile file;
    CFileException openError;
    if (!CArchive::SerializeFile(file, outPath, CFile::modeCreate | CFile::modeWrite | (force ? 0u : UINT{CFile::modeCreateNew}),
                                 [&doc](CArchive& ar) { doc.Serialize(ar); }, &openError))
        return CBatchIo::FileError(openError.GetErrorMessage());
    return CBatchIo::kExitDone;
}
