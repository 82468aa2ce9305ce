#pragma once
// The application's wait cursor, counted: shown from the first Begin until
// the matching End.

// Shows the wait cursor over every window of the program.
void AfxBeginWaitCursor();
// Ends one Begin; the normal cursor returns after the last.
void AfxEndWaitCursor();
// How many Begin calls are not yet ended.
int AfxGetWaitCursorCount();

// Shows the wait cursor for as long as it lives.
class CWaitCursor {
public:
    CWaitCursor() { AfxBeginWaitCursor(); }
    ~CWaitCursor() { AfxEndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
