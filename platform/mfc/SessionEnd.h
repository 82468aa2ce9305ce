#pragma once
// The end of the session. A logout, a service manager or `kill` asks a
// program to end with SIGTERM; on Windows the session's end reaches the
// main window as a message. Either way the program closes as File, Exit
// closes it, so that its window and bars are saved and it exits with 0;
// during start-up, before there is anything to save, it just ends.

namespace mfc {

// From now on SIGTERM ends the program at once while no message loop has
// run yet (start-up); from the loop's start on, it ends any modal dialog or
// menu as if cancelled and closes the application's main window (with none,
// it ends the message loop). A second SIGTERM ends the program at once.
// Call it once, after the window system's application exists.
void CloseOnTerminationSignal();

}  // namespace mfc
