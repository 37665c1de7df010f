// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>

#include "afx/CString.h"

class CTempFolder {
public:
    CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder();

    const std::string& Path() const { return m_strPath; }
    std::string PathOf(const std::string& name) const { return m_strPath + "/" + name; }
    CString CPathOf(const std::string& name) const { return CString::FromPathBytes(PathOf(name)); }
    // The names in the folder (or in another), sorted and space-separated, hidden ones included.
    std::string Listing() const { return Listing(m_strPath); }
    static std::string Listing(const std::string& folder);

private:
    std::string m_strPath;
};
