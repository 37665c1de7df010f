// Runs the interactive program on a pseudo-terminal of its own (forkpty) and tells how long it
// took from its exec to its first output bytes, and to the first full screen: the moment its
// output holds a text that the first screen ends with. The program is then ended with SIGTERM.
#pragma once

#include <string>
#include <vector>

class CPtyRun {
public:
    struct Times {
        double dFirstBytes = -1.0;   // seconds from exec to the first bytes read from the terminal
        double dFirstScreen = -1.0;  // seconds from exec until the output holds the mark
        std::string strOutput;       // what the program wrote until then
    };

    CPtyRun(std::vector<std::string> args, std::vector<std::string> extraEnv, int nRows, int nCols);

    // Negative times when the program could not start, ended early or never showed the mark.
    Times Run(const std::string& strScreenMark) const;
    std::string Describe() const;

    static constexpr int kTimeoutMs = 5000;

private:
    std::vector<std::string> m_args;
    std::vector<std::string> m_env;
    int m_nRows;
    int m_nCols;
};
