// The commands run from the shell without the list screen: sheet, import, export, --help and
// --version; and the check of the list screen's own arguments.
// Exit statuses: CBatchIo.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "afx/CString.h"
#include "afx/CWinApp.h"
#include "app/CCommandLine.h"

class CBatchCommands {
public:
    // Reads the command line into line; the documents folder it names (--documents) is handed to
    // the framework as TALLIVEX_DOCUMENTS. The exit status of a usage error, or nothing.
    static std::optional<int> TakeDocumentsOption(int argc, char** argv, CCommandLine& line);
    // The exit status of the command the line names, or nothing when it names none (no
    // arguments, or a list file for the list screen). Catches every exception.
    static std::optional<int> Run(const CCommandLine& line);
    // The list screen's arguments, once Run has let them pass, as the framework's command line
    // takes them: the list file alone, "--" dropped (a name that starts with "-" as "./NAME").
    static std::vector<CString> ListScreenArguments(const CCommandLine& line);
    // Where the list screen is asked to show: --window, --terminal, or neither.
    static AfxShowIn ListScreenShowIn(const CCommandLine& line);

private:
    using Args = std::vector<std::string_view>;
    static std::optional<int> CheckListScreen(const Args& args);
};
