#pragma once
// What D3DX11CompileFromFileW read, and compile results prepared ahead of it.
// A thread that records sees every path the compiler looked at for a source
// (the working folder's, then the installed data folder's) with what was
// there. A published set of prepared results answers the compiler for a
// file, entry point and profile without reading or compiling, as long as
// every path the set was read from still holds what it held then.
// Platform-internal: only code under platform/ includes this header.

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11 {

// One path and what it named when looked at: nothing, or a file system
// object of a type, identity, size and change times.
struct SourceSighting {
    std::string path;
    bool present = false;
    std::uint32_t mode = 0; // st_mode: its type and permissions
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const SourceSighting&) const = default;
};

// What path names now (stat, which never opens it).
SourceSighting SightSource(const std::string& path);

// Called by the compiler before it opens path for a source. Records the
// sighting when this thread records; otherwise does nothing.
void NoteSourceOpened(const std::string& path);

// Records the sightings of this thread's compiles into record while it
// lives; prepared results do not answer them. Not nestable.
class SourceRecorder {
public:
    explicit SourceRecorder(std::vector<SourceSighting>& record);
    ~SourceRecorder();
    SourceRecorder(const SourceRecorder&) = delete;
    SourceRecorder& operator=(const SourceRecorder&) = delete;
};

// One compile done ahead: its arguments and everything it answered.
struct PreparedCompile {
    std::string file;
    std::string entryPoint;
    std::string profile;
    HRESULT result = S_OK;
    std::vector<unsigned int> bytecode; // empty when it failed
    std::string messages;
};

// A set of compiles done together and the sightings of all of their reads.
struct PreparedSet {
    std::vector<PreparedCompile> compiles;
    std::vector<SourceSighting> sightings;
};

// Replaces the published set (an empty set withdraws it). Any thread.
void PublishPrepared(PreparedSet set);

// The published compile of file, entry point and profile, when this thread
// does not record and every sighting of the set still holds. Any thread;
// costs one atomic load while nothing is published.
bool FindPrepared(const std::string& file, const char* entryPoint, const char* profile, PreparedCompile& out);

} // namespace d3d11
