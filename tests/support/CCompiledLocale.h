// A locale compiled from the sources of Debian's locales package into a folder of the test's own,
// so that a test can run under it (through LOCPATH) whether or not the machine has generated it.
#pragma once

#include <string>

class CCompiledLocale {
public:
    // Compiles NAME ("de_DE.UTF-8": the source de_DE, the charmap UTF-8) into the folder.
    CCompiledLocale(const std::string& folder, const std::string& name);

    bool IsAvailable() const { return m_bAvailable; }
    const std::string& Folder() const { return m_strFolder; }  // the value for LOCPATH

private:
    std::string m_strFolder;
    bool m_bAvailable = false;
};
