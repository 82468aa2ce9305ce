// The device made ahead at start-up answers D3D11CreateDeviceAndSwapChain
// exactly as a device made on demand would: the same result, failures
// included, and the same validation; a creation it does not fit makes its
// own, and one nobody takes is dropped without a trace.

#include "platform/d3d11/Device.h"
#include "platform/d3d11/DeviceBootstrap.h"
#include "platform/d3d11/Validation.h"
#include "platform/d3d11/d3d11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables while it lives.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct Creation {
    HRESULT result = E_FAIL;
    bool validating = false;
};

Creation Create(D3D_DRIVER_TYPE driverType, UINT flags)
{
    ID3D11Device* device = nullptr;
    Creation creation;
    creation.result = D3D11CreateDeviceAndSwapChain(nullptr, driverType, nullptr, flags, nullptr, 0, D3D11_SDK_VERSION,
                                                    nullptr, nullptr, &device, nullptr, nullptr);
    if (device) {
        auto* implementation = dynamic_cast<d3d11::Device*>(device);
        creation.validating = implementation && implementation->Core()->Validating();
        device->Release();
    }
    return creation;
}

struct StartCase {
    const char* name;
    const char* validation;  // KINETROPE_VALIDATION as the program starts, null for unset
    const char* driverFiles; // the Vulkan loader's driver list, null for the system's
    D3D_DRIVER_TYPE driverType;
    UINT flags;
    HRESULT expected;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class EarlyDevice : public ::testing::TestWithParam<StartCase> {};

TEST_P(EarlyDevice, AnswersAsADeviceMadeOnDemand)
{
    const StartCase& c = GetParam();
    Environment environment;
    environment.Set("KINETROPE_VALIDATION", c.validation);
    if (c.driverFiles) {
        environment.Set("VK_DRIVER_FILES", c.driverFiles);
        environment.Set("VK_ICD_FILENAMES", c.driverFiles);
    }
    const UINT messagesBefore = D3D11ValidationMessageCount();

    d3d11::BeginEarlyDevice();
    const Creation early = Create(c.driverType, c.flags);
    // The device made ahead served one creation at most.
    HRESULT unused = S_OK;
    std::shared_ptr<d3d11::vk::Core> none;
    EXPECT_FALSE(d3d11::TakeEarlyDevice(d3d11::vk::AdapterKind::Cpu, d3d11::EnvironmentAsksForValidation(), unused,
                                        none));
    EXPECT_EQ(none, nullptr);
    d3d11::EndEarlyDevice();

    const Creation onDemand = Create(c.driverType, c.flags);
    EXPECT_EQ(early.result, c.expected);
    EXPECT_EQ(onDemand.result, c.expected);
    EXPECT_EQ(early.validating, onDemand.validating);
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
    EXPECT_EQ(D3D11ValidationMessageCount(), messagesBefore);
}

// This machine has lavapipe and no GPU.
const StartCase kStartCases[] = {
    {"Warp", "1", nullptr, D3D_DRIVER_TYPE_WARP, 0, S_OK},
    {"WarpWithoutValidation", "0", nullptr, D3D_DRIVER_TYPE_WARP, 0, S_OK},
    {"DebugFlagWithoutEnvironment", nullptr, nullptr, D3D_DRIVER_TYPE_WARP, D3D11_CREATE_DEVICE_DEBUG, S_OK},
    {"HardwareWithoutGpu", "1", nullptr, D3D_DRIVER_TYPE_HARDWARE, 0, DXGI_ERROR_UNSUPPORTED},
    // The loader then finds no driver at all and makes no instance.
    {"NoDriverInstalled", "1", "/nonexistent/kinetrope_no_driver.json", D3D_DRIVER_TYPE_WARP, 0, E_FAIL},
};

INSTANTIATE_TEST_SUITE_P(Starts, EarlyDevice, ::testing::ValuesIn(kStartCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EarlyDeviceNotAskedFor, IsDroppedAtTheEnd)
{
    d3d11::BeginEarlyDevice();
    d3d11::EndEarlyDevice();
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
    HRESULT unused = S_OK;
    std::shared_ptr<d3d11::vk::Core> none;
    EXPECT_FALSE(d3d11::TakeEarlyDevice(d3d11::vk::AdapterKind::Cpu, d3d11::EnvironmentAsksForValidation(), unused,
                                        none));
}

} // namespace
