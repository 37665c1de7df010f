// tallivex quote: the customer's quote of a list file (text, CSV, HTML or PDF), and
// tallivex quote --setup, which asks on the terminal for the business settings and writes them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CString.h"

class CQuoteSettings;

class CQuoteCommand {
public:
    using Writer = std::function<void(std::string_view)>;
    using Reporter = std::function<void(const CString&)>;
    // Says what is wrong with the command line (and how it is used); returns the exit status.
    using UsageReporter = std::function<int(const CString&)>;

    CQuoteCommand(Writer output, Reporter warning, UsageReporter usage);

    // The exit status; failures of files throw CException as the other commands' do.
    int Run(const std::vector<std::string_view>& args);
    static bool AsksForHelp(const std::vector<std::string_view>& args);

private:
    int Setup();
    // The next line of standard input, without its line end; nothing at its end.
    std::optional<std::string> ReadAnswer();
    // Asks with the current value in brackets: Enter keeps it, "-" clears it. Nothing at the input's end.
    std::optional<std::string> Ask(std::string_view question, const std::string& current);
    void Prompt(std::string_view text);

    Writer m_output;
    Reporter m_warning;
    UsageReporter m_usage;
    std::string m_strPending;  // read from standard input, not yet taken
    bool m_bInputEnded = false;
};
