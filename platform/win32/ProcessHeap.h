#pragma once
// The process heap. The Windows heap takes blocks of about half a megabyte
// and more straight from the system and gives them back as soon as they are
// freed; a window's frame-sized blocks (back buffers, read-back and shown
// frames, tens of megabytes at large sizes) come and go with every size
// change and rely on that. glibc's heap instead raises its threshold for such
// blocks to the largest freed so far and keeps their pages resident inside
// its heap. Platform-internal: only code under platform/ includes this
// header.

namespace win32 {

// Makes the heap serve large blocks as the Windows heap does. Called once at
// start-up, before anything large is allocated.
void UseWindowsLargeBlockPolicy();

} // namespace win32
