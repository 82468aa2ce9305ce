// The validation messenger counts what the layer reports, so that the other
// tests' "no messages" checks mean something.

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/vk/Core.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidationCounter, CountsAnInvalidCall)
{
    std::shared_ptr<d3d11::vk::Core> core;
    ASSERT_EQ(d3d11::vk::Core::Create(d3d11::vk::AdapterKind::Cpu, true, core), S_OK);
    ASSERT_TRUE(core->Validating());
    // The count runs on across calls, so the test compares it with a value taken just before and
    // does not expect a fixed number.
    const UINT before = D3D11ValidationMessageCount();
    // A buffer without any usage is invalid; the driver creates it anyway.
    const VkBufferCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, .size = 16, .usage = 0,
        .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    // Stays null if the driver refuses the call, and then there is nothing to destroy.
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer(core->Device(), &info, nullptr, &buffer);
    // One bad call may raise several messages, so any increase will do.
    EXPECT_GT(D3D11ValidationMessageCount(), before);
    if (buffer)
        vkDestroyBuffer(core->Device(), buffer, nullptr);
    // The buffer had to go before its device. Dropping the core comes before the count below,
    // which expects no live objects.
    core.reset();
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
}

} // namespace

#include "platform/d3d11/Device.h"

#include <cstdlib>

namespace {

// One way of asking for validation, through the creation flags or the environment, and whether it
// should be on as a result.
struct Switch {
    const char* name;
    UINT flags;
    const char* environment; // KINETROPE_VALIDATION, or null for unset
    bool validating;
};

void PrintTo(const Switch& s, std::ostream* os) { *os << s.name; }

class ValidationSwitch : public ::testing::TestWithParam<Switch> {};

TEST_P(ValidationSwitch, FlagOrEnvironmentTurnsItOn)
{
    const Switch& s = GetParam();
    const char* saved = std::getenv("KINETROPE_VALIDATION");
    // Copied, because changing the variable may invalidate the text that getenv returned.
    const std::string savedValue = saved ? saved : "";
    if (s.environment)
        setenv("KINETROPE_VALIDATION", s.environment, 1);
    else
        unsetenv("KINETROPE_VALIDATION");
    ID3D11Device* device = nullptr;
    // No swap chain description is passed, so only a device is made and no window is needed.
    ASSERT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, s.flags, nullptr, 0,
                                            D3D11_SDK_VERSION, nullptr, nullptr, &device, nullptr, nullptr),
              S_OK);
    auto* implementation = dynamic_cast<d3d11::Device*>(device);
    ASSERT_NE(implementation, nullptr);
    // A plain pointer, so the test holds no share of the core and releasing the device can free
    // it.
    const d3d11::vk::Core* core = implementation->Core().get();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->Validating(), s.validating);
    device->Release();
    // Tests the pointer and not the copy, since a variable that was unset must become unset again,
    // not empty.
    if (saved)
        setenv("KINETROPE_VALIDATION", savedValue.c_str(), 1);
    else
        unsetenv("KINETROPE_VALIDATION");
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
}

// The flag and the variable are each tried alone. The row with "0" shows that a variable which is
// merely present does not switch validation on.
const Switch kSwitches[] = {
    {"DebugFlag", D3D11_CREATE_DEVICE_DEBUG, nullptr, true},
    {"Environment", 0, "1", true},
    {"EnvironmentOff", 0, "0", false},
    {"Neither", 0, nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Switches, ValidationSwitch, ::testing::ValuesIn(kSwitches),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
