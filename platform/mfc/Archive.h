#pragma once
// The stream a document serialises through: storing into or loading from a
// file.

#include "platform/mfc/AfxDefs.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    explicit CArchive(Mode nMode) : m_nMode(nMode) {}

    BOOL IsStoring() const { return m_nMode == store ? TRUE : FALSE; }

private:
    Mode m_nMode;
};
