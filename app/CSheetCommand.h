// tallivex sheet: the costing sheet of a list file, as text, CSV, JSON, HTML or PDF.
#pragma once

#include <string_view>
#include <vector>

class CSheetCommand {
public:
    // The exit status; failures of files throw CException, which CBatchCommands::Run reports.
    static int Run(const std::vector<std::string_view>& args);
};
