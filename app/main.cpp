#include <csignal>

#include "app/CBatchCommands.h"

int main(int argc, char** argv) {
    // A file size limit is then a write error (EFBIG) that the save reports, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (auto rc = CBatchCommands::Run(argc, argv)) return *rc;
    // The list screen starts here; until it does, the usage is shown.
    return CBatchCommands::ShowUsage(argc > 1);
}
