#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "afx/CCursesFrontEnd.h"
#include "afx/CDisplayText.h"
#include "afx/CTerminalWindowSystem.h"
#include "app/CBatchCommands.h"
#include "app/CTallivexApp.h"
#include "res/Resources.h"

CTallivexApp theApp;

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    // A file size limit is then a write error (EFBIG) that the save reports, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);

    // --documents DIR names the documents folder for this run, for the batch commands too.
    std::vector<char*> rest;
    if (auto rc = CBatchCommands::TakeDocumentsOption(argc, argv, rest)) return *rc;
    const int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    if (auto rc = CBatchCommands::Run(restCount, rest.data())) return *rc;

    // Only the character type follows the user's locale: numbers are read and written as in "C".
    std::setlocale(LC_CTYPE, "");
    std::string error;
    std::unique_ptr<CCursesFrontEnd> frontEnd = CCursesFrontEnd::Create(error);
    if (!frontEnd) {
        std::fprintf(stderr, "tallivex: %s\n", error.c_str());
        return 1;
    }
    const int result = AfxWinMain(theApp, *frontEnd, CBatchCommands::ListScreenArguments(restCount, rest.data()));
    // What the end has to tell goes to the shell's screen, after the terminal is given back.
    frontEnd.reset();
    for (const CString& line : theApp.GetExitReport())
        std::fprintf(stderr, "tallivex: %s\n", CDisplayText::ToTerminal(line.View()).c_str());
    return result;
}
