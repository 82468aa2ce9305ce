#pragma once
// Work the platform begins as the program starts, so that what the program
// asks for later (its drawing device, say) is ready or under way by then, as
// Windows loads and starts its libraries before a program's first window.
// A part of the platform that has such work registers it from a static
// initialiser; the framework's entry point begins all of it before the
// application object starts and ends it when the program leaves. Nothing
// begins in a program that does not go through that entry point.

namespace win32 {

struct StartUpWork {
    void (*begin)();  // starts the work, on threads of its own
    void (*end)();    // waits for those threads and drops what was not used
};

// Called from static initialisers only.
void RegisterStartUpWork(StartUpWork work);

// Begins the registered work while it lives and ends it as it goes.
class StartUpWorkScope {
public:
    StartUpWorkScope();
    ~StartUpWorkScope();
    StartUpWorkScope(const StartUpWorkScope&) = delete;
    StartUpWorkScope& operator=(const StartUpWorkScope&) = delete;
};

}  // namespace win32
