#include "platform/d3d11/DeviceBootstrap.h"

#include "platform/win32/StartUpWork.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace d3d11 {
namespace {

// The thread writes result and core; they are read only after it was
// joined, which orders the two.
struct EarlyDevice {
    std::mutex mutex;
    std::thread thread;
    bool begun = false;
    bool taken = false;
    bool validation = false;
    HRESULT result = E_FAIL;
    std::shared_ptr<vk::Core> core;

    void Join()
    {
        if (thread.joinable())
            thread.join();
    }

    // A program that leaves through exit() still waits for the thread.
    ~EarlyDevice() { Join(); }
};

EarlyDevice& Early()
{
    static EarlyDevice early;
    return early;
}

// Registers the early device as work of the program's start-up.
struct Registration {
    Registration() { win32::RegisterStartUpWork({BeginEarlyDevice, EndEarlyDevice}); }
} g_registration;

} // namespace

bool EnvironmentAsksForValidation()
{
    const char* environment = std::getenv("KINETROPE_VALIDATION");
    return environment && std::strcmp(environment, "1") == 0;
}

void BeginEarlyDevice()
{
    EarlyDevice& early = Early();
    const std::lock_guard lock(early.mutex);
    if (early.begun)
        return;
    early.begun = true;
    early.taken = false;
    early.validation = EnvironmentAsksForValidation();
    // Signals stay with the program's own thread: the thread starts with
    // all of them blocked.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        early.thread = std::thread([&early, validation = early.validation] {
            early.result = vk::Core::Create(vk::AdapterKind::Cpu, validation, early.core);
        });
    } catch (...) {
        // No thread: the device is made when it is asked for, as before.
        early.taken = true;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool TakeEarlyDevice(vk::AdapterKind kind, bool validation, HRESULT& result, std::shared_ptr<vk::Core>& core)
{
    EarlyDevice& early = Early();
    const std::lock_guard lock(early.mutex);
    if (!early.begun || early.taken)
        return false;
    early.Join();
    early.taken = true;
    if (kind != vk::AdapterKind::Cpu || validation != early.validation) {
        early.core.reset();
        return false;
    }
    result = early.result;
    core = std::move(early.core);
    return true;
}

void EndEarlyDevice()
{
    EarlyDevice& early = Early();
    const std::lock_guard lock(early.mutex);
    early.Join();
    early.core.reset();
    early.begun = false;
}

} // namespace d3d11
