#pragma once
// A cache folder of the test process's own: XDG_CACHE_HOME points at a new
// empty folder while the object lives, which then goes with all it holds.
// What a test compiles is never kept in the user's cache, and never
// answered from another test's.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class OwnCacheFolder {
public:
    OwnCacheFolder()
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::string folder = (base / "kinetrope-test-cache-XXXXXX").string();
        if (!error && ::mkdtemp(folder.data())) {
            m_folder = folder;
            ::setenv("XDG_CACHE_HOME", m_folder.c_str(), 1);
        }
    }
    ~OwnCacheFolder()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    OwnCacheFolder(const OwnCacheFolder&) = delete;
    OwnCacheFolder& operator=(const OwnCacheFolder&) = delete;

private:
    std::string m_folder;
};
