// The text of tallivex --help, and its usage lines, which a usage error repeats on standard error.
#pragma once

#include <string>
#include <string_view>

class CBatchHelp {
public:
    // Every form of the command line, one to a line.
    static const std::string_view kUsage;
    // The whole help: the version, the usage, each command and option, the key table and the files.
    static std::string HelpText();
};
