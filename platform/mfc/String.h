#pragma once
// A text string as the framework's classes take and return it: UTF-8, with
// loading from the module's string table.

#include "platform/mfc/AfxDefs.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(LPCTSTR text) : m_text(text ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    // Replaces the text with string nID of the module's string table; FALSE
    // and empty when there is none.
    BOOL LoadString(UINT nID);

    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    LPCTSTR GetString() const { return m_text.c_str(); }
    operator LPCTSTR() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }

    bool operator==(const CString& other) const { return m_text == other.m_text; }
    bool operator==(LPCTSTR other) const { return m_text == (other ? other : ""); }

private:
    std::string m_text;
};
