// Must not compile: Vulkan in a program folder.
#include <vulkan/vulkan.h>
