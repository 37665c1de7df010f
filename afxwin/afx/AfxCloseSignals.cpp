#include "afx/AfxWin.h"

#include <csignal>
#include <vector>

std::vector<int> AfxCloseSignals() {
    std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,  SIGUSR1, SIGUSR2,
                                SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU, SIGIO};
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    return signals;
}
