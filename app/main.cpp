#include <csignal>
#include <vector>

#include "app/CBatchCommands.h"
#include "app/CTallivexApp.h"
#include "res/Resources.h"

CTallivexApp theApp;

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    // Pages print (Ctrl+P, sheet --format pdf) the way this build's window system does it.
    AfxInitPrintService(theApp);
    // A file size limit is then a write error (EFBIG) that the save reports, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);

    // --documents DIR names the documents folder for this run, for the batch commands too.
    std::vector<char*> rest;
    if (auto rc = CBatchCommands::TakeDocumentsOption(argc, argv, rest)) return *rc;
    const int restCount = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    if (auto rc = CBatchCommands::Run(restCount, rest.data())) return *rc;
    return AfxRunWindowSystem(theApp, CBatchCommands::ListScreenShowIn(restCount, rest.data()), argv,
                              CBatchCommands::ListScreenArguments(restCount, rest.data()));
}
