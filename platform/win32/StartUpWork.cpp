#include "platform/win32/StartUpWork.h"

#include <vector>

namespace win32 {
namespace {

// Filled before main() and read after: no lock is needed.
std::vector<StartUpWork>& Registered()
{
    static std::vector<StartUpWork> registered;
    return registered;
}

}  // namespace

void RegisterStartUpWork(StartUpWork work)
{
    Registered().push_back(work);
}

StartUpWorkScope::StartUpWorkScope()
{
    for (const StartUpWork& work : Registered())
        work.begin();
}

StartUpWorkScope::~StartUpWorkScope()
{
    for (auto work = Registered().rbegin(); work != Registered().rend(); ++work)
        work->end();
}

}  // namespace win32
