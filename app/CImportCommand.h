// tallivex import: a CSV file of items made into a list file.
#pragma once

#include <string_view>
#include <vector>

class CImportCommand {
public:
    // The exit status; failures of files throw CException, which CBatchCommands::Run reports.
    static int Run(const std::vector<std::string_view>& args);
};
