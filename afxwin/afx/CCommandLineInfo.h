// The parsed command line: which shell command to carry out, and on which file.
#pragma once

#include "afx/CString.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;
    // A file name asks for that file to be opened; options are the program's own business.
    virtual void ParseParam(const CString& param) {
        if (param.IsEmpty() || param[0] == u'-' || !m_strFileName.IsEmpty()) return;
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }

    int m_nShellCommand = FileNew;
    CString m_strFileName;
};
