#pragma once
// The command line as the framework reads it: a file name opens that file,
// nothing creates a new document.

#include "platform/mfc/String.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand = FileNew;
    CString m_strFileName;

    virtual ~CCommandLineInfo() = default;

    // Takes one argument; flags (arguments starting with '-') are ignored.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
};
