#include "app/CBatchCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "afx/CArchive.h"
#include "afx/CDisplayText.h"
#include "afx/CFile.h"
#include "model/CCsvImport.h"
#include "model/CTallivexDoc.h"
#include "sheet/CSheetPrinter.h"
#include "sheet/CSheetStream.h"

#ifndef TALLIVEX_VERSION
#define TALLIVEX_VERSION "1.2"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: tallivex [FILE.tx]\n"
    "       tallivex sheet FILE.tx [--format text|csv|json] [--margin PCT] [--tax PCT]\n"
    "                      [--jobs N]\n"
    "       tallivex import ITEMS.csv OUT.tx [--force]\n"
    "       tallivex --help | --version\n"
    "Each form also takes --documents DIR, the documents folder for this run.\n";

constexpr std::string_view kHelp =
    "\n"
    "With no command, the list screen starts: with FILE.tx open, or with the\n"
    "document list of the documents folder.\n"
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
    "          --jobs N        the threads that format a large list (default: the\n"
    "                          processors, at most 8); --jobs 1 uses one\n"
    "        Text and CSV show names as the table does: control, bidi and other\n"
    "        invisible characters become visible symbols. JSON keeps every name\n"
    "        exactly and writes such characters as \\u escapes.\n"
    "\n"
    "import  Builds a list file from a CSV file (RFC 4180, UTF-8, with or without a\n"
    "        byte order mark, CRLF or LF). Its header row names the columns\n"
    "        Material, Price and Qty, and optionally Width, Height and Total, in\n"
    "        any order, case ignored. An empty Width or Height is 0; an empty or\n"
    "        missing Total is Qty x Price. Numbers: an optional sign, digits with an\n"
    "        optional decimal point and exponent, or inf or nan. A bad row stops\n"
    "        the import with its line and column, and nothing is written. An\n"
    "        existing OUT.tx is replaced only with --force.\n"
    "\n"
    "Keys of the list screen\n"
    "  everywhere     F10 the first menu; Alt+T, Alt+L, Alt+P the Tools, List and\n"
    "                 Profile menus; Ctrl+N a new list; Ctrl+Q quit\n"
    "  document list  Up, Down, PgUp, PgDn, Home, End move; Enter opens the list\n"
    "  list           Insert adds an item; Enter changes the selected one; Delete\n"
    "                 deletes it; Up, Down, PgUp, PgDn, Home, End move (Shift\n"
    "                 extends, Space selects); Left, Right scroll; Ctrl+S saves;\n"
    "                 Esc, Ctrl+O or [ok] back to the document list\n"
    "  menus          Up, Down move; Left, Right the next menu; Enter, Space or an\n"
    "                 item's first letter choose; Esc, F10 close\n"
    "  dialogs        Tab, Shift+Tab (Down, Up) move; Enter OK or the focused\n"
    "                 button; Space presses it; Esc cancels; y, n answer\n"
    "\n"
    "Files, in the documents folder\n"
    "  NAME.tx                   a list\n"
    "  TallivexProfile.dat       the pricing profile, 16 bytes\n"
    "  .NAME.tvx-XXXXXX          a save in progress\n"
    "  NAME (recovered DATE).tx  a list with unsaved changes when the program was\n"
    "                            ended from outside; .tallivex-recovered notes\n"
    "                            where, for the next start\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read, written or understood;\n"
    "2 a usage error.\n";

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

// A command's arguments: "--name value" or "--name=value" for an option with a value, "--name"
// for a flag, and operands; "--" ends the options.
struct CommandLine {
    std::vector<std::string_view> operands;
    std::vector<std::pair<std::string_view, std::string_view>> options;
    bool bHelp = false;
};

bool SplitArguments(const std::vector<std::string_view>& args, std::initializer_list<std::string_view> valued,
                    std::initializer_list<std::string_view> flags, CommandLine& line, std::string& error) {
    auto isOneOf = [](std::string_view name, std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (n == name) return true;
        return false;
    };
    bool onlyOperands = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (onlyOperands || arg.size() < 2 || arg[0] != '-') {
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyOperands = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            line.bHelp = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (isOneOf(name, valued)) {
            if (equals != std::string_view::npos) {
                line.options.emplace_back(name, arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                line.options.emplace_back(name, args[++i]);
            } else {
                error = std::string(name) + " needs a value";
                return false;
            }
        } else if (isOneOf(arg, flags)) {
            line.options.emplace_back(arg, std::string_view());
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}

bool ParsePercent(std::string_view option, std::string_view value, double& d, std::string& error) {
    if (CCsvImport::ParseNumber(value, d) == CCsvImport::numberOk) return true;
    error = std::string(option) + ": \"" + std::string(value) + "\" is not a number";
    return false;
}

bool ParseJobs(std::string_view value, int& jobs) {
    int n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n < 1 || n > CSheetStream::kMaxJobs) return false;
    jobs = n;
    return true;
}

}  // namespace

std::optional<int> CBatchCommands::Run(int argc, char** argv) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return std::nullopt;
    const std::string_view command = argv[1];
    const Args args(argv + 2, argv + argc);
    try {
        if (command == "sheet") return Sheet(args);
        if (command == "import") return Import(args);
        if (command == "--help" || command == "-h") return ShowHelp();
        if (command == "--version") {
            WriteStandardOutput("tallivex " TALLIVEX_VERSION "\n");
            return kExitDone;
        }
        if (command.size() > 1 && command[0] == '-') return UsageError(Text("unknown option " + std::string(command)));
        return std::nullopt;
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

int CBatchCommands::ShowHelp() {
    WriteStandardOutput(std::string("Tallivex " TALLIVEX_VERSION ": costing sheets of material lists.\n\n") +
                        std::string(kUsage) + std::string(kHelp));
    return kExitDone;
}

int CBatchCommands::Sheet(const Args& args) {
    CommandLine line;
    std::string error;
    if (!SplitArguments(args, {"--format", "--margin", "--tax", "--jobs"}, {}, line, error)) return UsageError(Text(error));
    if (line.bHelp) return ShowHelp();
    CSheetPrinter::Format format = CSheetPrinter::formatText;
    std::optional<double> margin;
    std::optional<double> tax;
    int jobs = CSheetStream::DefaultJobs();
    for (const auto& [name, value] : line.options) {
        if (name == "--format") {
            if (!CSheetPrinter::ParseFormat(value, format))
                return UsageError(Text("--format: \"" + std::string(value) + "\" is not text, csv or json"));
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

    CProfile profile;
    profile.Load();
    if (margin) profile.m_dProfitMargin = *margin;
    if (tax) profile.m_dSalesTax = *tax;
    // Straight from the file, as the list screen would read it, without a document.
    CSheetStream(WriteStandardOutput, jobs).Print(CString::FromPathBytes(line.operands[0]), profile, format);
    return kExitDone;
}

int CBatchCommands::Import(const Args& args) {
    CommandLine line;
    std::string error;
    if (!SplitArguments(args, {}, {"--force"}, line, error)) return UsageError(Text(error));
    if (line.bHelp) return ShowHelp();
    const bool force = !line.options.empty();
    if (line.operands.size() != 2) return UsageError(u"import: name the CSV file and the list file to write");
    const CString csvPath = CString::FromPathBytes(line.operands[0]);
    const CString outPath = CString::FromPathBytes(line.operands[1]);

    if (!force && Exists(outPath)) return FileError(outPath + u": the file exists; give --force to replace it");
    const std::string text = ReadWholeFile(csvPath);
    CTallivexDoc doc;
    CCsvImport import;
    if (!import.Import(text, doc)) return FileError(csvPath + u": " + import.m_strError);

    // Written as the list screen saves a list; the file replaces OUT only once it is complete, and
    // without --force never replaces a file that appeared at OUT meanwhile.
    CFile file;
    CFileException openError;
    if (!file.Open(outPath, CFile::modeCreate | CFile::modeWrite | (force ? 0u : UINT{CFile::modeCreateNew}), &openError))
        return FileError(openError.GetErrorMessage());
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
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
