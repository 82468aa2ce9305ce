/*
 * Loads string table entries straight into a CString's own text.
 */
#include "platform/mfc/String.h"

#include "platform/win32/Resources.h"

BOOL CString::LoadString(UINT nID)
{
    return ::LoadString(nID, m_text);
}
