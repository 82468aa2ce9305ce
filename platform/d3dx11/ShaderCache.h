#pragma once
// Compiled shaders kept across runs, so that a source the program compiled
// before is answered without starting the shader compiler process. An entry
// is keyed by everything the compilation depends on: the source text, the
// file name (the messages name it), entry point, profile, macro preamble,
// compile flags and the compiler itself; only successful compilations are
// kept, with the messages they gave. Entries live in $XDG_CACHE_HOME/kinetrope
// (~/.cache/kinetrope without it), one file each, written to a temporary
// file and renamed into place. A file that is damaged, truncated or not one
// of ours is ignored and replaced; a folder that cannot be made, read or
// written only means the cache is not used. The folder keeps the 256
// entries used last. Safe to call from any thread.
// Platform-internal: only code under platform/ includes this header.

#include "platform/d3dx11/HlslToSpirv.h"

#include <filesystem>
#include <functional>
#include <string>

namespace d3d11 {

// What a compilation is asked: everything its answer depends on.
struct ShaderRequest {
    std::string source;
    std::string fileName;
    std::string entry;
    std::string profile;
    std::string preamble;
    unsigned flags1 = 0;
    unsigned flags2 = 0;
};

// The folder the cache uses now (from the environment); empty when there is
// no home to put it in.
std::filesystem::path ShaderCacheFolder();

// The answer to request: from the cache when it holds one made by the same
// compiler (compilerIdentity), else from compile, whose successful answer is
// then kept. An empty compilerIdentity bypasses the cache.
HlslCompilation CompileThroughCache(const ShaderRequest& request, const std::string& compilerIdentity,
                                    const std::function<HlslCompilation()>& compile);

} // namespace d3d11
