#pragma once
// What the view says when its graphics device cannot be made: the cause in
// words, what to do about it (which Debian package to install), and the
// failing code for a report.

#include "platform/win32/WinTypes.h"

#include <string>

// The text for a failing result of device creation or of the back-buffer
// fetch. Every code gets a cause and a remedy; codes the device layer does
// not name get a general one.
std::string DeviceFailureText(HRESULT result);

// The text for a failure to make the swap chain's buffers or their views at
// a size: the size, the code, and that the next resize tries again.
std::string TargetsFailureText(HRESULT result, int width, int height);

// The text for a frame the device could not show (Present failed): the
// device was lost or ran out of memory while drawing.
std::string DrawingFailureText(HRESULT result);
