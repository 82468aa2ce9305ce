/*
 * Turns failing result codes into the messages the view shows instead of the figure. There is one
 * text for setting up the device, one for buffers at a given size and one for a frame that could
 * not be presented. The first and last choose cause and remedy by a switch on the code, with a
 * default for codes not listed. The texts quote the code in the same form through Code, so a
 * report can be matched to its result. Nothing is kept between calls.
 */
#include "render/DeviceFailureText.h"

#include "platform/d3d11/dxgi.h"

#include <cstdio>

namespace {

// The code as a report quotes it: 0x and eight hex digits.
std::string Code(HRESULT result)
{
    // Two characters for 0x, eight digits and the terminator make 11 bytes, so 16 suffice. E_FAIL,
    // for example, gives 0x80004005.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    return code;
}

} // namespace

// Adjacent literals are joined before + is applied, so a case is the heading plus one long
// literal, then the code. A line break shows only where the literal has \n.
std::string DeviceFailureText(HRESULT result)
{
    const std::string code = Code(result);
    const std::string heading = "Kinetrope cannot draw: ";
    // The device is the Vulkan driver for the processor, Mesa's lavapipe:
    // each cause names the Debian package that brings it or puts it right.
    switch (result) {
    case DXGI_ERROR_UNSUPPORTED:
        return heading + "no Vulkan driver for drawing on the processor (CPU) is installed.\n"
                         "Install Mesa's Vulkan drivers, then start Kinetrope again:\n"
                         "    sudo apt install mesa-vulkan-drivers\n"
                         "(Error " + code + ": no graphics device of the CPU type.)";
    // Here the loader itself may be absent, so the command installs libvulkan1 besides the
    // drivers.
    case E_FAIL:
        return heading + "Vulkan could not be started: no working Vulkan driver was found.\n"
                         "Install the Vulkan loader and Mesa's Vulkan drivers, then start Kinetrope again:\n"
                         "    sudo apt install libvulkan1 mesa-vulkan-drivers\n"
                         "(Error " + code + ".)";
    case E_OUTOFMEMORY:
        return heading + "there is not enough memory to set up drawing.\n"
                         "Close other programs, then start Kinetrope again.\n"
                         "(Error " + code + ": out of memory.)";
    case DXGI_ERROR_DEVICE_REMOVED:
        return heading + "the Vulkan driver stopped working while drawing was being set up.\n"
                         "Start Kinetrope again; if this happens every time, reinstall Mesa's Vulkan drivers:\n"
                         "    sudo apt install --reinstall mesa-vulkan-drivers\n"
                         "(Error " + code + ": device removed.)";
    default:
        return heading + "the graphics device could not be set up.\n"
                         "Reinstall Mesa's Vulkan drivers, then start Kinetrope again:\n"
                         "    sudo apt install --reinstall mesa-vulkan-drivers\n"
                         "If that does not help, please report error " + code + ".";
    }
}

// For E_OUTOFMEMORY at 800 x 600 the text reads "at 800 x 600 (0x8007000E)". The remedy is a
// resize, not a restart, because ResizeTargets can try again with the same device.
std::string TargetsFailureText(HRESULT result, int width, int height)
{
    return "Kinetrope cannot draw at this size: the drawing buffers could not be made at " + std::to_string(width) +
           " x " + std::to_string(height) + " (" + Code(result) + "). Resize the window to try again.";
}

// OnDraw stores this text in m_rendererError after a failed Present. The wording differs from
// DeviceFailureText because drawing had already been set up.
std::string DrawingFailureText(HRESULT result)
{
    const std::string code = Code(result);
    const std::string heading = "Kinetrope stopped drawing: ";
    switch (result) {
    case DXGI_ERROR_DEVICE_REMOVED:
        return heading + "the Vulkan driver stopped working.\n"
                         "Start Kinetrope again; if this happens again, reinstall Mesa's Vulkan drivers:\n"
                         "    sudo apt install --reinstall mesa-vulkan-drivers\n"
                         "(Error " + code + ": device removed.)";
    case E_OUTOFMEMORY:
        return heading + "there is not enough memory to draw.\n"
                         "Close other programs, then start Kinetrope again.\n"
                         "(Error " + code + ": out of memory.)";
    default:
        return heading + "the graphics device could not show a frame.\n"
                         "Start Kinetrope again; if that does not help, please report error " + code + ".";
    }
}
