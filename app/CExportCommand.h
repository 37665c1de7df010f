// tallivex export: a list file written as CSV that the import reads back to the same list.
#pragma once

#include <string_view>
#include <vector>

class CExportCommand {
public:
    // The exit status; failures of files throw CException, which CBatchCommands::Run reports.
    static int Run(const std::vector<std::string_view>& args);
};
