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
#include "afx/AfxResources.h"
#include "afx/CArchive.h"
#include "afx/CDisplayText.h"
#include "afx/CDocument.h"
#include "afx/CFile.h"
#include "afx/CFileIdentity.h"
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

constexpr std::string_view kUsage =
    "Usage: tallivex [--window | --terminal] [FILE.tx]\n"
    "       tallivex sheet FILE.tx [--format text|csv|json|html|pdf] [--margin PCT]\n"
    "                      [--tax PCT] [--paper a4|letter] [--jobs N]\n"
    "       tallivex quote FILE.tx [--format text|csv|html|pdf] [--margin PCT]\n"
    "                      [--tax PCT] [--paper a4|letter] [--customer TEXT]\n"
    "                      [--number TEXT]\n"
    "       tallivex quote --setup\n"
    "       tallivex import ITEMS.csv OUT.tx [--force]\n"
    "       tallivex export FILE.tx ITEMS.csv [--separator ,|;|tab] [--force]\n"
    "       tallivex --help | --version\n"
    "Each form also takes --documents DIR, the documents folder for this run;\n"
    "\"--\" ends the options (tallivex -- -x.tx opens the list \"-x.tx\").\n";

constexpr std::string_view kHelp =
    "\n"
    "With no command, the list screen starts: with FILE.tx open, or with the\n"
    "document list of the documents folder. It takes one list file at most; a\n"
    "first word close to a command that is not a file is taken for a mistyped\n"
    "command. --window shows it in a desktop window, --terminal in the terminal;\n"
    "with neither, the terminal when standard input and output are one, else a\n"
    "window when there is a display.\n"
    "\n"
    "sheet   Prints the costing sheet of a list file: one row per item (Material,\n"
    "        Price, Qty, Total), then the TOTAL, PROFIT MARGIN and SALES TAX rows.\n"
    "        The two percentages come from the profile file TallivexProfile.dat in\n"
    "        the documents folder ($TALLIVEX_DOCUMENTS, else the XDG documents\n"
    "        folder, else ~/Documents); --margin and --tax replace them for this run.\n"
    "          --format text   the columns aligned (the default)\n"
    "          --format csv    RFC 4180, UTF-8, CRLF line ends: a header row, then\n"
    "                          one row per row of the table\n"
    "          --format json   an object with \"columns\", \"items\" (every field of\n"
    "                          every item, raw), \"profile\" and \"rows\" (the cells\n"
    "                          as the table shows them); infinities and NaN, which\n"
    "                          JSON cannot hold, are the strings \"inf\", \"-inf\", \"nan\"\n"
    "          --format html   a printable page: the list's name and today's date,\n"
    "                          the table with the numbers right-aligned, escaped\n"
    "                          so that no name is read as markup\n"
    "          --format pdf    that page as PDF with page numbers, to a file:\n"
    "                          tallivex sheet FILE.tx --format pdf > quote.pdf\n"
    "                          (needs Qt 6 and the print library libafx_qtprint.so;\n"
    "                          10,000 items at most)\n"
    "          --paper a4|letter\n"
    "                          the paper of html and pdf (default: the locale's,\n"
    "                          LC_PAPER: Letter where it is 216 mm wide, else A4);\n"
    "                          text, csv and json have none and refuse it\n"
    "          --jobs N        the threads that format a large list (default: the\n"
    "                          processors, at most 8); --jobs 1 uses one\n"
    "        Text, CSV, HTML and PDF show names as the table does: control, bidi\n"
    "        and other invisible characters become visible symbols. JSON keeps\n"
    "        every name exactly and writes such characters as \\u escapes.\n"
    "        In CSV, a name that starts with =, +, -, @, a tab or a carriage\n"
    "        return gets a leading ' (and quotes), so that a spreadsheet shows it\n"
    "        as text and never runs it as a formula; a name with a ; is quoted.\n"
    "        The number cells are left as they are: -5.00 is a number.\n"
    "        Without a readable profile file, and unless both --margin and --tax\n"
    "        are given, a warning on standard error says that the missing\n"
    "        percentages are 0 %; the exit status stays 0.\n"
    "\n"
    "quote   Prints the quote to hand the customer: each item with its unit price\n"
    "        (the margin folded in), its quantity and its amount, then Subtotal,\n"
    "        Sales tax and Total, in whole cents that add up; the margin itself\n"
    "        never shows. On top, the business from the settings file, the list's\n"
    "        title, the quote's --number, today's date and the --customer; below,\n"
    "        how long the quote is valid and a footer. --margin, --tax and --paper\n"
    "        as for sheet; --format text (the default), csv, html or pdf. An item\n"
    "        whose price or quantity is inf or nan, or a figure too large to hold,\n"
    "        stops the quote with status 1.\n"
    "          --setup         asks on the terminal for the business name, address,\n"
    "                          phone, e-mail, tax number, logo (PNG or SVG),\n"
    "                          currency symbol, the days a quote is valid and a\n"
    "                          footer, and writes $XDG_CONFIG_HOME/tallivex/quote.conf\n"
    "                          (~/.config/tallivex/quote.conf)\n"
    "\n"
    "import  Builds a list file from a CSV file as spreadsheets save it (RFC 4180,\n"
    "        UTF-8 with or without a byte order mark, CRLF or LF). The separator\n"
    "        is the header row's: a comma, a semicolon or a tab; with a semicolon\n"
    "        or a tab a number may have a decimal comma (18,75). The header names\n"
    "        the columns Material (or Description, Item, Name), Price (or Unit\n"
    "        price, Rate) and Qty (or Quantity), and optionally Width, Height and\n"
    "        Total, in any order, case and spaces ignored; empty columns after the\n"
    "        last named one are ignored. Text that is not UTF-8 is read as\n"
    "        Windows-1252, with a warning. An empty Width or Height is 0; an empty\n"
    "        or missing Qty, with Width and Height given, is Width x Height, as\n"
    "        Calc sets it; an empty or missing Total is Qty x Price. Numbers: an\n"
    "        optional sign, digits with an optional decimal point and exponent, or\n"
    "        inf or nan; no thousands separator or currency sign. A Material that\n"
    "        starts with ' and then =, +, -, @, a tab or a carriage return (after\n"
    "        any further ') loses that first ', a spreadsheet's mark of text. A bad\n"
    "        row stops the import with its line, column and text and what to write\n"
    "        instead, and nothing is written. OUT without an extension gets .tx.\n"
    "        An existing OUT is replaced only with --force.\n"
    "\n"
    "export  Writes the CSV that import reads: the header Material, Price, Qty,\n"
    "        Width, Height, Total, then every item with all six fields, in UTF-8\n"
    "        with CRLF line ends; numbers are the shortest text that reads back\n"
    "        to the same double (inf, -inf, nan, -nan included). --separator ;\n"
    "        (or tab) separates the fields so and writes decimal commas, as the\n"
    "        spreadsheets of many countries read them; the default is a comma. A\n"
    "        name is kept exactly; one that a spreadsheet would take for a formula\n"
    "        gets the leading ' that import takes off again, so export then import\n"
    "        gives back the same list file. A list that CSV cannot hold exactly (a\n"
    "        name with a lone UTF-16 surrogate, a NaN with a payload) is refused\n"
    "        and nothing is written. An existing ITEMS.csv is replaced only with\n"
    "        --force, and only once the new file is complete.\n"
    "\n"
    "OUT.tx and ITEMS.csv may be streams: - (standard output), /dev/stdout,\n"
    "/dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one. The bytes go to\n"
    "that descriptor where the shell pointed it (>> appends), with no --force;\n"
    "on a terminal, export shows names as sheet does and import writes nothing.\n"
    "Another name for the input (the same path, a link, a hard link) is refused.\n"
    "\n";

// After the keys, which come from the key table.
constexpr std::string_view kHelpFiles =
    "Files, in the documents folder\n"
    "  NAME.tx                   a list\n"
    "  TallivexProfile.dat       the pricing profile, 16 bytes\n"
    "  .NAME.tvx-XXXXXX          a save in progress\n"
    "  NAME (recovered DATE).tx  a list with unsaved changes when the program was\n"
    "                            ended from outside; .tallivex-recovered notes\n"
    "                            where, for the next start. When the documents\n"
    "                            folder cannot take it: the list's own folder,\n"
    "                            else $XDG_STATE_HOME/tallivex (~/.local/state)\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read, written or understood, or\n"
    "unsaved changes could not be kept when the program was ended; 2 a usage error.\n";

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

// The key table as --help gives it: a heading for each screen, then each entry's keys and what they
// do, the meaning wrapped at 78 columns (under the keys when these are long).
std::string KeysHelp() {
    constexpr size_t kKeyColumn = 22, kWidth = 78;
    std::string out = "Keys (F1, or ? where it cannot be typed, shows those of the screen you are on)\n";
    std::string screen;
    for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp) {
        const std::string name = CString(k.lpszScreen).ToUtf8();
        if (name != screen) {
            out += "  " + name + "\n";
            screen = name;
        }
        const std::string keys = CString(k.lpszKeys).ToUtf8();
        std::string line = "    " + keys;
        if (keys.size() > kKeyColumn) {
            out += line + "\n";
            line.clear();
        }
        const std::string indent(4 + kKeyColumn + 2, ' ');
        line.resize(indent.size(), ' ');
        const std::string does = CString(k.lpszDoes).ToUtf8();
        bool first = true;
        for (size_t at = 0; at < does.size();) {
            const size_t end = std::min(does.find(' ', at), does.size());
            const std::string word = does.substr(at, end - at);
            if (!first && line.size() + 1 + word.size() > kWidth) {
                out += line + "\n";
                line = indent;
                first = true;
            }
            line += (first ? "" : " ") + word;
            first = false;
            at = end + 1;
        }
        out += line + "\n";
    }
    return out + "\n";
}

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
    WriteStandardOutput(std::string("Tallivex " TALLIVEX_VERSION ": costing sheets of material lists.\n\n") +
                        std::string(kUsage) + std::string(kHelp) + KeysHelp() + std::string(kHelpFiles));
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
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return kExitUsage;
}

int CBatchCommands::FileError(const CString& message) {
    WriteErrorLine(message);
    return kExitFileError;
}
