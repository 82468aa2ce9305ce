// Linked into every program of the sanitizer build only. It keeps Mesa's CPU
// Vulkan driver (lavapipe, libvulkan_lvp.so) loaded until the process ends.
//
// The Vulkan loader unloads the driver when the last instance is destroyed.
// Memory the driver still holds through its own globals (112 bytes after a
// swap chain has been resized, for one) then looks leaked to LeakSanitizer,
// which checks at exit, and the allocating frames lie in a library that is no
// longer mapped, so the report names no library or function that a
// suppression could match. Kept loaded, the driver's globals stay in view and
// its frames keep their names.

#include <dlfcn.h>

namespace {

// RTLD_NODELETE: the loader's later dlclose leaves the library mapped.
[[maybe_unused]] const bool g_driverKept = dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE) != nullptr;

} // namespace
