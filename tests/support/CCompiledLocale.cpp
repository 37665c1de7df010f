#include "tests/support/CCompiledLocale.h"

#include <filesystem>

#include "tests/support/CChildProcess.h"

CCompiledLocale::CCompiledLocale(const std::string& folder, const std::string& name) : m_strFolder(folder) {
    const size_t point = name.find('.');
    const std::string source = name.substr(0, point);
    const std::string charmap = point == std::string::npos ? "UTF-8" : name.substr(point + 1);
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/" + name;
    CChildProcess::Output("localedef -c -i '" + source + "' -f '" + charmap + "' '" + target + "' 2>&1");
    std::error_code ec;
    m_bAvailable = std::filesystem::exists(target + "/LC_NUMERIC", ec);
}
