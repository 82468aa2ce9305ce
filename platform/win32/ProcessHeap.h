#pragma once
// The process heap while windows change size. A window's frame-sized blocks
// (tens of megabytes at large sizes: back buffers, read-back and shown
// frames) are freed and allocated anew whenever its size changes. The Windows
// heap gives blocks that large back to the system as soon as they are freed;
// glibc keeps the pages of free blocks inside its heap resident, so after a
// few sizes the process would hold the largest ones' worth of memory it no
// longer uses. Platform-internal: only code under platform/ includes this
// header.

namespace win32 {

// Gives the free pages of the process heap back to the system once no window
// has changed size for a second; each call restarts that second.
void CompactHeapWhenSizesSettle();

} // namespace win32
