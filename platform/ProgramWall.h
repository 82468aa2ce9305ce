#pragma once
// Forced into every compile of the program's own folders (figure/, render/,
// app/, view/, frame/, doc/, res/): they reach Qt, Vulkan and glslang only
// through platform/. Qt's headers are out of reach because no program target
// has Qt's include paths. Vulkan's and glslang's headers sit in the compiler's
// default search path, so a name that each of their interfaces uses is
// poisoned here: including one of them, directly or through another header,
// stops the compile.

#pragma GCC poison VKAPI_CALL
#pragma GCC poison glslang spv GLSLANG_EXPORT TBuiltInResource
