// Must not compile: the shader compiler in a program folder.
#include <glslang/Public/ShaderLang.h>
