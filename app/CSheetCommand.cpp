#include "app/CSheetCommand.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>

#include "afx/AfxPrint.h"
#include "afx/CDocument.h"
#include "app/CBatchIo.h"
#include "app/CCommandLine.h"
#include "model/CCsvImport.h"
#include "model/CProfile.h"
#include "model/CTallivexList.h"
#include "sheet/CSheetPage.h"
#include "sheet/CSheetPrinter.h"
#include "sheet/CSheetStream.h"

namespace {

bool ParsePercent(std::string_view option, std::string_view value, double& d, std::string& error) {
    if (CCsvImport::ParseNumber(value, d) == CCsvImport::numberOk) return true;
    error = std::string(option) + ": \"" + std::string(value) + "\" is not a number";
    return false;
}

// The printable forms of the sheet, which are made from the whole list at once.
enum Page { pageNone, pageHtml, pagePdf };

bool ParseJobs(std::string_view value, int& jobs) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > CSheetStream::kMaxJobs) return false;
    jobs = n;
    return true;
}

}  // namespace

int CSheetCommand::Run(const std::vector<std::string_view>& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {"--format", "--margin", "--tax", "--paper", "--jobs"}, {}, line, error))
        return CBatchIo::UsageError(CBatchIo::Text(error));
    if (line.bHelp) return CBatchIo::ShowHelp();
    CSheetPrinter::Format format = CSheetPrinter::formatText;
    Page page = pageNone;
    std::optional<short> paper;
    std::optional<double> margin;
    std::optional<double> tax;
    int jobs = CSheetStream::DefaultJobs();
    for (const auto& [name, value] : line.options) {
        if (name == "--format") {
            page = value == "html" ? pageHtml : value == "pdf" ? pagePdf : pageNone;
            if (page == pageNone && !CSheetPrinter::ParseFormat(value, format))
                return CBatchIo::UsageError(CBatchIo::Text("--format: \"" + std::string(value) + "\" is not text, csv, json, html or pdf"));
        } else if (name == "--paper") {
            short p = DMPAPER_A4;
            if (!CBatchIo::ParsePaper(value, p)) return CBatchIo::UsageError(CBatchIo::Text("--paper: \"" + std::string(value) + "\" is not a4 or letter"));
            paper = p;
        } else if (name == "--jobs") {
            if (!ParseJobs(value, jobs)) return CBatchIo::UsageError(CBatchIo::Text("--jobs: \"" + std::string(value) + "\" is not a number from 1 to 64"));
        } else {
            double d = 0.0;
            if (!ParsePercent(name, value, d, error)) return CBatchIo::UsageError(CBatchIo::Text(error));
            (name == "--margin" ? margin : tax) = d;
        }
    }
    if (line.operands.size() != 1)
        return CBatchIo::UsageError(line.operands.empty() ? u"sheet: which list file?" : u"sheet: one list file at a time");
    if (paper && page == pageNone) return CBatchIo::UsageError(u"--paper: only --format html and pdf have a paper size");
    if (page == pagePdf && isatty(STDOUT_FILENO))
        return CBatchIo::UsageError(u"--format pdf: standard output is a terminal; send the PDF to a file (> quote.pdf)");

    CProfile profile;
    profile.Load();
    if (margin) profile.m_dProfitMargin = *margin;
    if (tax) profile.m_dSalesTax = *tax;
    const CString path = CString::FromPathBytes(line.operands[0]);
    if (page == pageNone) {
        // Straight from the file, as the list screen would read it, without a document.
        CSheetStream(CBatchIo::WriteStandardOutput, jobs).Print(path, profile, format);
    } else {
        // The page is made whole before anything is written, so a damaged file prints nothing.
        CTallivexList doc;
        CBatchIo::ReadList(path, doc);
        doc.m_profile = profile;
        const short nPaper = paper.value_or(AfxGetDefaultPaper());
        const CString title = CDocument::GetTitleOf(path);
        if (page == pageHtml) {
            CBatchIo::WriteStandardOutput(CSheetPage::Html(doc, title.View(), CSheetPage::Today(), nPaper));
        } else {
            std::string pdf;
            CString why;
            CPrintPage rows = CSheetPage::Page(doc, title.View(), CSheetPage::Today());
            doc = CTallivexList();  // the rows hold what the page needs
            if (!AfxPageToPdf(std::move(rows), nPaper, pdf, why)) return CBatchIo::FileError(u"--format pdf: " + why);
            CBatchIo::WriteStandardOutput(pdf);
        }
    }

    // Only once the list has been read: a file that cannot be read gets its own message alone.
    if (!(margin && tax) && !CBatchIo::HasReadableProfile()) {
        const char* zero = margin ? "tax is 0 %" : tax ? "margin is 0 %" : "margin and tax are 0 %";
        CBatchIo::WriteErrorLine(u"no pricing profile at " + CProfile::GetProfilePath() + u"; " + CBatchIo::Text(zero));
    }
    return CBatchIo::kExitDone;
}
