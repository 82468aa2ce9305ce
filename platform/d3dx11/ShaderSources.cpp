/*
 * Keeps one mutex-guarded set of compile results for the whole process and, per thread, a pointer
 * to a list of file sightings. While a SourceRecorder lives, NoteSourceOpened appends a stat
 * snapshot to its list. FindPrepared takes the snapshots of the published set, stats their paths
 * again and hands out a result only when they all still match.
 */
#include "platform/d3dx11/ShaderSources.h"

#include <atomic>
#include <mutex>

#include <sys/stat.h>

namespace d3d11 {

namespace {

// Borrowed from the SourceRecorder's caller, so that vector must outlive the recorder; null means
// this thread is not recording.
thread_local std::vector<SourceSighting>* t_record = nullptr;

struct Published {
    std::mutex mutex;
    PreparedSet set;
    // Read without the lock on every compile, so that a program that never
    // watches pays one load.
    std::atomic<bool> any{false};
};

Published& Prepared()
{
    static Published published;
    return published;
}

std::int64_t Nanoseconds(const timespec& time)
{
    // The cast comes first so that the product is 64-bit: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

SourceSighting SightSource(const std::string& path)
{
    SourceSighting sighting;
    sighting.path = path;
    struct stat status {};
    // A failed stat leaves the defaults, so a path that stays missing compares equal and one that
    // appears later does not.
    if (::stat(path.c_str(), &status) != 0)
        return sighting;
    sighting.present = true;
    sighting.mode = status.st_mode;
    sighting.device = status.st_dev;
    sighting.inode = status.st_ino;
    sighting.size = status.st_size;
    sighting.modifiedNs = Nanoseconds(status.st_mtim);
    sighting.changedNs = Nanoseconds(status.st_ctim);
    return sighting;
}

void NoteSourceOpened(const std::string& path)
{
    if (t_record)
        t_record->push_back(SightSource(path));
}

SourceRecorder::SourceRecorder(std::vector<SourceSighting>& record)
{
    t_record = &record;
}

SourceRecorder::~SourceRecorder()
{
    t_record = nullptr;
}

void PublishPrepared(PreparedSet set)
{
    Published& published = Prepared();
    const std::lock_guard lock(published.mutex);
    published.set = std::move(set);
    published.any.store(!published.set.compiles.empty(), std::memory_order_release);
}

bool FindPrepared(const std::string& file, const char* entryPoint, const char* profile, PreparedCompile& out)
{
    Published& published = Prepared();
    // A recording thread has to compile for real, or its list would miss the paths read.
    if (t_record || !published.any.load(std::memory_order_acquire))
        return false;
    const std::lock_guard lock(published.mutex);
    // Sightings belong to the set, not to one compile: a single changed path rejects every result
    // in it.
    for (const PreparedCompile& compile : published.set.compiles) {
        if (compile.file != file || compile.entryPoint != entryPoint || compile.profile != profile)
            continue;
        // One stat per path: what any file of the set was read from has not
        // changed since, so compiling now would answer the same.
        for (const SourceSighting& sighting : published.set.sightings)
            if (SightSource(sighting.path) != sighting)
                return false;
        // Copied under the lock, since PublishPrepared may replace the set once it is released.
        out = compile;
        return true;
    }
    return false;
}

} // namespace d3d11
