#include "app/CBatchCommands.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "afx/AfxModule.h"
#include "afx/CException.h"
#include "app/CBatchIo.h"
#include "app/CExportCommand.h"
#include "app/CImportCommand.h"
#include "app/CQuoteCommand.h"
#include "app/CSheetCommand.h"

#ifndef TALLIVEX_VERSION
// Used when the build defines no version. It has to be a string literal, since --version and the
// help join it to the literals beside it.
#define TALLIVEX_VERSION "1.2"
#endif

namespace {

// Names the commands, for a first word that is neither one nor a file.
constexpr std::string_view kCommands[] = {"sheet", "quote", "import", "export"};
constexpr std::string_view kCommandOptions[] = {"--format", "--margin", "--tax", "--paper", "--force", "--separator",
                                                "--customer", "--number", "--setup"};

// Edits (a letter put in, left out, changed, or two neighbours swapped) from one word to the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the number of edits between the first i letters of a and the first j of b; the
    // last cell is the answer.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Against an empty word each letter costs one edit, which fills the first column here and the
    // first row below.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of leaving a letter out, putting one in, or matching the last two
            // letters, which is free when they are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Counts two swapped neighbours as one edit: "shete" against "sheet" takes d[3][3] + 1
            // = 1, where the line above finds 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The command a word is one slip from, case ignored. A word with a point or a slash is a file name.
std::optional<std::string_view> CommandCloseTo(std::string_view word) {
    if (word.empty() || word.size() > 12 || word.find_first_of("./") != std::string_view::npos) return std::nullopt;
    const std::string lower = CBatchIo::Lower(word);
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

}  // namespace

std::optional<int> CBatchCommands::TakeDocumentsOption(int argc, char** argv, CCommandLine& line) {
    std::string error;
    if (!line.Parse(argc, argv, error)) {
        CBatchIo::WriteErrorLine(CBatchIo::Text(error));
        return CBatchIo::kExitUsage;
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
        if (command == "sheet") return CSheetCommand::Run(args);
        if (command == "quote")
            return CQuoteCommand::AsksForHelp(args)
                       ? CBatchIo::ShowHelp()
                       : CQuoteCommand(CBatchIo::WriteStandardOutput, CBatchIo::WriteErrorLine, CBatchIo::UsageError).Run(args);
        if (command == "import") return CImportCommand::Run(args);
        if (command == "export") return CExportCommand::Run(args);
        return CheckListScreen(line.m_words);
    } catch (const CArchiveException& e) {
        // A CSV file (or any text) given where a list file belongs.
        if (CBatchIo::LooksLikeText(e.m_strFileName))
            return CBatchIo::FileError(e.m_strFileName +
                             u" is not a Tallivex list; to make one from a CSV file: tallivex import ITEMS.csv LIST.tx");
        return CBatchIo::FileError(e.GetErrorMessage());
    } catch (const CException& e) {
        return CBatchIo::FileError(e.GetErrorMessage());
    } catch (const std::bad_alloc&) {
        return CBatchIo::FileError(u"not enough memory");
    } catch (const std::exception& e) {
        return CBatchIo::FileError(CBatchIo::Text(e.what()));
    } catch (...) {
        return CBatchIo::FileError(u"an unexpected failure");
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
            if (word.nIndex == 0 && !CBatchIo::Exists(CString::FromPathBytes(arg)))
                if (const auto command = CommandCloseTo(arg)) {
                    rc = CBatchIo::UsageError(CBatchIo::Text("unknown command '" + std::string(arg) + "' (did you mean '" + std::string(*command) + "'?)"));
                    return;
                }
            ++files;
        } else if (arg == "--help" || arg == "-h") {
            rc = CBatchIo::ShowHelp();
        } else if (arg == "--version") {
            CBatchIo::WriteStandardOutput("tallivex " TALLIVEX_VERSION "\n");
            rc = CBatchIo::kExitDone;
        } else if (arg == "--window" || arg == "--terminal") {
            if (!showIn.empty() && showIn != arg) rc = CBatchIo::UsageError(u"--window and --terminal: choose one");
            showIn = arg;
        } else {
            const std::string name(word.name);
            const bool known = std::find(std::begin(kCommandOptions), std::end(kCommandOptions), name) != std::end(kCommandOptions);
            rc = CBatchIo::UsageError(CBatchIo::Text(known ? "the list screen takes no option " + name : "unknown option " + std::string(arg)));
        }
    });
    if (rc) return rc;
    if (files > 1) return CBatchIo::UsageError(u"the list screen opens one list file at a time");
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


