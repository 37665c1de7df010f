#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "app/CBatchCommands.h"
#include "app/CBatchIo.h"
#include "app/CTallivexApp.h"
#include "res/Resources.h"

CTallivexApp theApp;

namespace {

constexpr size_t kStartingRoom = size_t{16} << 10;

// Told without asking for memory: there is none to be had.
int NotEnoughMemory() {
    constexpr std::string_view kMessage = "tallivex: not enough memory\n";
    if (write(STDERR_FILENO, kMessage.data(), kMessage.size()) < 0) { /* nowhere else to tell it */ }
    return CBatchIo::kExitFileError;
}

}  // namespace

int main(int argc, char** argv) {
    // A heap that cannot give this much now has no room for the exception that would tell it either.
    void* probe = std::malloc(kStartingRoom);
    if (!probe) return NotEnoughMemory();
    std::free(probe);
    AfxSetModule(TallivexModule());
    // Pages print (Ctrl+P, sheet --format pdf) the way this build's window system does it.
    AfxInitPrintService(theApp);
    // A file size limit is then a write error (EFBIG) that the save reports, not a killed process.
    std::signal(SIGXFSZ, SIG_IGN);

    try {
        // --documents DIR names the documents folder for this run, for the batch commands too.
        CCommandLine line;
        if (auto rc = CBatchCommands::TakeDocumentsOption(argc, argv, line)) return *rc;
        if (auto rc = CBatchCommands::Run(line)) return *rc;
        return AfxRunWindowSystem(theApp, CBatchCommands::ListScreenShowIn(line), argv, CBatchCommands::ListScreenArguments(line));
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory();
    }
}
