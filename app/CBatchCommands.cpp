#include "app/CBatchCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <new>
#include <string>

#include "afx/AfxModule.h"
#include "afx/AfxPrint.h"
#include "afx/CArchive.h"
#include "afx/CDisplayText.h"
#include "afx/CDocument.h"
#include "afx/CFile.h"
#include "afx/CFileIdentity.h"
#include "app/CBatchHelp.h"
#include "app/CCommandLine.h"
#include "app/CQuoteCommand.h"
#include "model/CCsvExport.h"
#include "model/CCsvImport.h"
#include "model/CTallivexList.h"
#include "sheet/CSheetPage.h"
#include "sheet/CSheetPrinter.h"
#include "sheet/CSheetStream.h"

#ifndef TALLIVEX_VERSION
#define TALLIVEX_VERSION "1.2"
#endif

namespace {

void WriteStandardOutput(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            throw CFileException(CFileException::CauseFromErrno(err), err, u"standard output", u"write failed");
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// One line on standard error, whatever the message holds: file names and values from files are
// shown with every control as a visible symbol.
void WriteErrorLine(const CString& message) {
    const std::string line = "tallivex: " + CDisplayText::ToTerminal(message.View()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

CString Text(std::string_view utf8) { return CString::FromUtf8(utf8); }

// Reads the whole file; its length is only a hint, what is read is what counts.
std::string ReadWholeFile(const CString& path) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) throw error;
    std::string text;
    constexpr UINT kChunk = 1u << 20;
    if (file.GetLength() < (ULONGLONG{1} << 32)) text.reserve(static_cast<size_t>(file.GetLength()));
    for (;;) {
        const size_t old = text.size();
        text.resize(old + kChunk);
        const UINT got = file.Read(text.data() + old, kChunk);
        text.resize(old + got);
        if (got == 0) break;
    }
    file.Close();
    return text;
}

bool Exists(const CString& path) {
    struct stat st {};
    return lstat(path.ToPathBytes().c_str(), &st) == 0;
}

// A file that a list file cannot be: its first bytes are text with no zero byte, where every list
// made by the program has them (the wide names' units, most doubles).
bool LooksLikeText(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    char head[512];
    const UINT got = file.Read(head, sizeof head);
    file.Close();
    return got > 0 && std::find(head, head + got, '\0') == head + got;
}

// The list file import writes: a name without an extension gets ".tx", as Save As gives it, so that
// the document list shows it. A name that is there already (a folder, a device) is taken as it is.
CString ListFileName(const CString& path) {
    const int slash = path.ReverseFind(u'/');
    const CString leaf = path.Mid(slash + 1);
    if (leaf.IsEmpty() || leaf.Find(u'.') >= 0 || leaf == u"-" || Exists(path)) return path;
    return path + u".tx";
}

// The file a command writes, as its command line names it: "-" is standard output.
CString OutputPath(std::string_view operand) {
    return operand == "-" ? CString(u"/dev/stdout") : CString::FromPathBytes(operand);
}

// Why a command may not write its output where it was told, or nothing: the output is another name
// for its input (the same path, a link, the descriptor the shell opened on it), or an existing file
// that only --force replaces. A stream (standard output, a descriptor's name) replaces nothing.
std::optional<CString> RefuseOutput(const CString& input, const CString& output, bool force, const char16_t* inputIs) {
    if (CFileIdentity::Of(output).IsSameFile(CFileIdentity::Of(input)))
        return output + u": the same file as " + inputIs + u" " + input + u"; name another file to write";
    if (!force && CFile::StreamDescriptor(output) < 0 && Exists(output))
        return output + u": the file exists; give --force to replace it";
    return std::nullopt;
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

// Names the commands, for a first word that is neither one nor a file.
constexpr std::string_view kCommands[] = {"sheet", "quote", "import", "export"};
constexpr std::string_view kCommandOptions[] = {"--format", "--margin", "--tax", "--paper", "--force", "--separator",
                                                "--customer", "--number", "--setup"};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Edits (a letter put in, left out, changed, or two neighbours swapped) from one word to the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The command a word is one slip from, case ignored. A word with a point or a slash is a file name.
std::optional<std::string_view> CommandCloseTo(std::string_view word) {
    if (word.empty() || word.size() > 12 || word.find_first_of("./") != std::string_view::npos) return std::nullopt;
    const std::string lower = Lower(word);
    std::optional<std::string_view> best;
    size_t bestDistance = 0;
    for (std::string_view command : kCommands) {
        const size_t distance = EditDistance(lower, command);
        if (distance > 1) continue;
        if (!best || distance < bestDistance) {
            best = command;
            bestDistance = distance;
        }
    }
    return best;
}

// Whether the profile file holds a profile, read as the document's profile reads it.
bool HasReadableProfile() {
    CFile file;
    CProfile profile;
    try {
        return CArchive::SerializeFile(file, CProfile::GetProfilePath(), CFile::modeRead,
                                       [&profile](CArchive& ar) { profile.Serialize(ar); }) != FALSE;
    } catch (const CException&) {
        return false;
    }
}

// Reads a list file as the list screen reads it: the document's Serialize on a loading archive.
// Throws the archive's exception for a damaged file.
void ReadList(const CString& path, CTallivexList& doc) {
    CFile file;
    CFileException openError;
    if (!CArchive::SerializeFile(file, path, CFile::modeRead, [&doc](CArchive& ar) { doc.Serialize(ar); }, &openError))
        throw openError;
}

bool ParsePercent(std::string_view option, std::string_view value, double& d, std::string& error) {
    if (CCsvImport::ParseNumber(value, d) == CCsvImport::numberOk) return true;
    error = std::string(option) + ": \"" + std::string(value) + "\" is not a number";
    return false;
}

// The printable forms of the sheet, which are made from the whole list at once.
enum Page { pageNone, pageHtml, pagePdf };
constexpr int kMaxPdfItems = CSheetPage::kMaxPdfItems;

// "a4" or "letter", case ignored.
bool ParsePaper(std::string_view value, short& paper) {
    const std::string lower = Lower(value);
    if (lower == "a4") paper = DMPAPER_A4;
    else if (lower == "letter") paper = DMPAPER_LETTER;
    else return false;
    return true;
}

// "," ";" or a tab ("tab"), for export.
bool ParseSeparator(std::string_view value, char& separator) {
    if (value == "," || value == ";" || value == "\t") separator = value[0];
    else if (Lower(value) == "tab") separator = '\t';
    else return false;
    return true;
}

bool ParseJobs(std::string_view value, int& jobs) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > CSheetStream::kMaxJobs) return false;
    jobs = n;
    return true;
}

}  // namespace

std::optional<int> CBatchCommands::TakeDocumentsOption(int argc, char** argv, CCommandLine& line) {
    std::string error;
    if (!line.Parse(argc, argv, error)) {
        WriteErrorLine(Text(error));
        return kExitUsage;
    }
    // The framework finds the documents folder through the variable the program's module names.
    if (line.m_documents) setenv(AfxGetModule().lpszDocumentsVariable, std::string(*line.m_documents).c_str(), 1);
    return std::nullopt;
}

std::optional<int> CBatchCommands::Run(const CCommandLine& line) {
    if (line.m_words.empty()) return std::nullopt;
    const std::string_view command = line.Command();
    const Args args = line.CommandArgs();
    try {
        if (command == "sheet") return Sheet(args);
        if (command == "quote")
            return CQuoteCommand::AsksForHelp(args) ? ShowHelp() : CQuoteCommand(WriteStandardOutput, WriteErrorLine, UsageError).Run(args);
        if (command == "import") return Import(args);
        if (command == "export") return Export(args);
        return CheckListScreen(line.m_words);
    } catch (const CArchiveException& e) {
        // A CSV file (or any text) given where a list file belongs.
        if (LooksLikeText(e.m_strFileName))
            return FileError(e.m_strFileName +
                             u" is not a Tallivex list; to make one from a CSV file: tallivex import ITEMS.csv LIST.tx");
        return FileError(e.GetErrorMessage());
    } catch (const CException& e) {
        return FileError(e.GetErrorMessage());
    } catch (const std::bad_alloc&) {
        return FileError(u"not enough memory");
    } catch (const std::exception& e) {
        return FileError(Text(e.what()));
    } catch (...) {
        return FileError(u"an unexpected failure");
    }
}

std::optional<int> CBatchCommands::CheckListScreen(const Args& args) {
    size_t files = 0;
    std::string_view showIn;
    std::optional<int> rc;
    CCommandLine::Walk(args, {}, [&](const CCommandLine::Word& word) {
        const std::string_view arg = word.text;
        if (rc || word.bEndOfOptions) return;
        if (word.bOperand) {
            // A first word that is no file but close to a command is a slip of the command.
            if (word.nIndex == 0 && !Exists(CString::FromPathBytes(arg)))
                if (const auto command = CommandCloseTo(arg)) {
                    rc = UsageError(Text("unknown command '" + std::string(arg) + "' (did you mean '" + std::string(*command) + "'?)"));
                    return;
                }
            ++files;
        } else if (arg == "--help" || arg == "-h") {
            rc = ShowHelp();
        } else if (arg == "--version") {
            WriteStandardOutput("tallivex " TALLIVEX_VERSION "\n");
            rc = kExitDone;
        } else if (arg == "--window" || arg == "--terminal") {
            if (!showIn.empty() && showIn != arg) rc = UsageError(u"--window and --terminal: choose one");
            showIn = arg;
        } else {
            const std::string name(word.name);
            const bool known = std::find(std::begin(kCommandOptions), std::end(kCommandOptions), name) != std::end(kCommandOptions);
            rc = UsageError(Text(known ? "the list screen takes no option " + name : "unknown option " + std::string(arg)));
        }
    });
    if (rc) return rc;
    if (files > 1) return UsageError(u"the list screen opens one list file at a time");
    return std::nullopt;
}

std::vector<CString> CBatchCommands::ListScreenArguments(const CCommandLine& line) {
    std::vector<CString> files;
    CCommandLine::Walk(line.m_words, {}, [&files](const CCommandLine::Word& word) {
        if (!word.bOperand) return;
        const std::string_view arg = word.text;
        files.push_back(CString::FromPathBytes(arg[0] == '-' ? "./" + std::string(arg) : std::string(arg)));
    });
    return files;
}

AfxShowIn CBatchCommands::ListScreenShowIn(const CCommandLine& line) {
    AfxShowIn showIn = AfxShowIn::either;
    CCommandLine::Walk(line.m_words, {}, [&showIn](const CCommandLine::Word& word) {
        if (showIn != AfxShowIn::either || word.bOperand) return;
        if (word.text == "--window") showIn = AfxShowIn::window;
        else if (word.text == "--terminal") showIn = AfxShowIn::terminal;
    });
    return showIn;
}

int CBatchCommands::ShowHelp() {
    WriteStandardOutput(CBatchHelp::HelpText());
    return kExitDone;
}

int CBatchCommands::Sheet(const Args& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {"--format", "--margin", "--tax", "--paper", "--jobs"}, {}, line, error))
        return UsageError(Text(error));
    if (line.bHelp) return ShowHelp();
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
                return UsageError(Text("--format: \"" + std::string(value) + "\" is not text, csv, json, html or pdf"));
        } else if (name == "--paper") {
            short p = DMPAPER_A4;
            if (!ParsePaper(value, p)) return UsageError(Text("--paper: \"" + std::string(value) + "\" is not a4 or letter"));
            paper = p;
        } else if (name == "--jobs") {
            if (!ParseJobs(value, jobs)) return UsageError(Text("--jobs: \"" + std::string(value) + "\" is not a number from 1 to 64"));
        } else {
            double d = 0.0;
            if (!ParsePercent(name, value, d, error)) return UsageError(Text(error));
            (name == "--margin" ? margin : tax) = d;
        }
    }
    if (line.operands.size() != 1)
        return UsageError(line.operands.empty() ? u"sheet: which list file?" : u"sheet: one list file at a time");
    if (paper && page == pageNone) return UsageError(u"--paper: only --format html and pdf have a paper size");
    if (page == pagePdf && isatty(STDOUT_FILENO))
        return UsageError(u"--format pdf: standard output is a terminal; send the PDF to a file (> quote.pdf)");

    CProfile profile;
    profile.Load();
    if (margin) profile.m_dProfitMargin = *margin;
    if (tax) profile.m_dSalesTax = *tax;
    const CString path = CString::FromPathBytes(line.operands[0]);
    if (page == pageNone) {
        // Straight from the file, as the list screen would read it, without a document.
        CSheetStream(WriteStandardOutput, jobs).Print(path, profile, format);
    } else {
        // The page is made whole before anything is written, so a damaged file prints nothing.
        CTallivexList doc;
        ReadList(path, doc);
        if (page == pagePdf && doc.GetItemCount() > kMaxPdfItems)
            return FileError(path + Text(": " + std::to_string(doc.GetItemCount()) + " items are more than one PDF takes (" +
                                         std::to_string(kMaxPdfItems) + " at most); --format html takes any number"));
        doc.m_profile = profile;
        const short nPaper = paper.value_or(AfxGetDefaultPaper());
        const std::string html = CSheetPage::Html(doc, CDocument::GetTitleOf(path).View(), CSheetPage::Today(), nPaper);
        if (page == pageHtml) {
            WriteStandardOutput(html);
        } else {
            std::string pdf;
            CString why;
            if (!AfxHtmlToPdf(html, nPaper, pdf, why)) return FileError(u"--format pdf: " + why);
            WriteStandardOutput(pdf);
        }
    }

    // Only once the list has been read: a file that cannot be read gets its own message alone.
    if (!(margin && tax) && !HasReadableProfile()) {
        const char* zero = margin ? "tax is 0 %" : tax ? "margin is 0 %" : "margin and tax are 0 %";
        WriteErrorLine(u"no pricing profile at " + CProfile::GetProfilePath() + u"; " + Text(zero));
    }
    return kExitDone;
}

int CBatchCommands::Import(const Args& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {}, {"--force"}, line, error)) return UsageError(Text(error));
    if (line.bHelp) return ShowHelp();
    const bool force = !line.options.empty();
    if (line.operands.size() != 2) return UsageError(u"import: name the CSV file and the list file to write");
    const CString csvPath = CString::FromPathBytes(line.operands[0]);
    const CString outPath = ListFileName(OutputPath(line.operands[1]));

    if (const auto refused = RefuseOutput(csvPath, outPath, force, u"the CSV")) return FileError(*refused);
    if (const int fd = CFile::StreamDescriptor(outPath); fd >= 0 && isatty(fd))
        return UsageError(u"import: " + outPath + u" is a terminal; send the list to a file (> OUT.tx)");
    const std::string text = ReadWholeFile(csvPath);
    CTallivexList doc;
    CCsvImport import;
    if (!import.Import(text, doc)) return FileError(csvPath + u": " + import.m_strError);
    if (!import.m_strWarning.IsEmpty()) WriteErrorLine(csvPath + u": " + import.m_strWarning);

    // Written as the list screen saves a list; the file replaces OUT only once it is complete, and
    // without --force never replaces a file that appeared at OUT meanwhile.
    CFile file;
    CFileException openError;
    if (!CArchive::SerializeFile(file, outPath, CFile::modeCreate | CFile::modeWrite | (force ? 0u : UINT{CFile::modeCreateNew}),
                                 [&doc](CArchive& ar) { doc.Serialize(ar); }, &openError))
        return FileError(openError.GetErrorMessage());
    return kExitDone;
}

int CBatchCommands::Export(const Args& args) {
    CCommandLine::Split line;
    std::string error;
    if (!CCommandLine::SplitCommand(args, {"--separator"}, {"--force"}, line, error)) return UsageError(Text(error));
    if (line.bHelp) return ShowHelp();
    bool force = false;
    char separator = ',';
    for (const auto& [name, value] : line.options) {
        if (name == "--force") force = true;
        else if (!ParseSeparator(value, separator))
            return UsageError(Text("--separator: \"" + std::string(value) + "\" is not \",\", \";\" or tab"));
    }
    if (line.operands.size() != 2) return UsageError(u"export: name the list file and the CSV file to write");
    const CString listPath = CString::FromPathBytes(line.operands[0]);
    const CString csvPath = OutputPath(line.operands[1]);

    if (const auto refused = RefuseOutput(listPath, csvPath, force, u"the list")) return FileError(*refused);
    CTallivexList doc;
    ReadList(listPath, doc);
    std::string csv;
    CCsvExport exporter;
    if (!exporter.Export(doc, csv, separator)) return FileError(listPath + u": " + exporter.m_strError);
    if (const int fd = CFile::StreamDescriptor(csvPath); fd >= 0 && isatty(fd)) csv = ForTerminal(csv);

    // Through the safe save, as import writes a list: the file appears only once it is complete
    // (a stream takes the bytes as they come).
    CFile file;
    CFileException openError;
    if (!file.Open(csvPath, CFile::modeCreate | CFile::modeWrite | (force ? 0u : UINT{CFile::modeCreateNew}), &openError))
        return FileError(openError.GetErrorMessage());
    constexpr size_t kChunk = size_t{1} << 30;
    for (size_t at = 0; at < csv.size(); at += kChunk)
        file.Write(csv.data() + at, static_cast<UINT>(std::min(kChunk, csv.size() - at)));
    file.Close();
    return kExitDone;
}

int CBatchCommands::UsageError(const CString& message) {
    WriteErrorLine(message);
    std::fwrite(CBatchHelp::kUsage.data(), 1, CBatchHelp::kUsage.size(), stderr);
    return kExitUsage;
}

int CBatchCommands::FileError(const CString& message) {
    WriteErrorLine(message);
    return kExitFileError;
}
