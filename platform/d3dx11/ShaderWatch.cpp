// The shader watch: a thread of its own with a file system watcher on the
// folders the sources came from. Every change restarts a short settling
// timer; when it runs out the files are compiled again through
// D3DX11CompileFromFileW itself (so they are read and compiled exactly as
// the caller's own compile would), the results are published for the
// caller's next compile and the caller hears a posted message.

#include "platform/d3dx11/ShaderWatch.h"

#include "platform/d3d11/vk/Spirv.h"
#include "platform/d3dx11/ShaderSources.h"
#include "platform/win32/MessageQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace d3d11 {

namespace {

// A save is often several file system events (truncate, write, rename):
// they are taken as one once nothing has happened for this long, or once
// changes have kept coming for the longest wait.
constexpr int kSettleMs = 80;
constexpr qint64 kLongestWaitMs = 400;

struct WatchedFile {
    std::wstring name;
    std::string utf8;
    std::string entryPoint;
    std::string profile;
};

// Stage order of the profiles the compiler takes.
int StageOf(const std::string& profile)
{
    if (profile.starts_with("vs_"))
        return 0;
    if (profile.starts_with("gs_"))
        return 1;
    if (profile.starts_with("ps_"))
        return 2;
    return -1;
}

// Checks that each stage reads only what the stage before it writes, by
// the rule a draw links them with; a failure becomes the later stage's
// compile error.
void CheckStagesLink(std::vector<PreparedCompile>& compiles)
{
    PreparedCompile* stages[3] = {};
    vk::SpirvInfo infos[3];
    for (PreparedCompile& compile : compiles) {
        const int stage = StageOf(compile.profile);
        if (stage < 0 || FAILED(compile.result) || compile.bytecode.empty() ||
            !vk::ParseSpirv(compile.bytecode.data(), compile.bytecode.size(), infos[stage]))
            return;
        stages[stage] = &compile;
    }
    int producer = -1;
    for (int stage = 0; stage < 3; ++stage) {
        if (!stages[stage])
            continue;
        if (producer >= 0) {
            std::vector<vk::Relocation> moves;
            const std::string problem =
                vk::LinkStages(infos[producer], infos[stage], moves, " of " + stages[producer]->file);
            if (!problem.empty()) {
                PreparedCompile& consumer = *stages[stage];
                consumer.result = E_FAIL;
                consumer.bytecode.clear();
                consumer.messages = consumer.file + ": error: " + problem + "\n";
                return;
            }
        }
        producer = stage;
    }
}

bool SameOutcomes(const PreparedSet& a, const PreparedSet& b)
{
    if (a.compiles.size() != b.compiles.size())
        return false;
    for (std::size_t i = 0; i < a.compiles.size(); ++i) {
        const PreparedCompile& x = a.compiles[i];
        const PreparedCompile& y = b.compiles[i];
        if (x.result != y.result || x.bytecode != y.bytecode || x.messages != y.messages)
            return false;
    }
    return true;
}

// Lives on the watch's thread: the watcher, the timer and the compiles.
class Watcher final : public QObject {
public:
    Watcher(HWND window, UINT message, std::vector<WatchedFile> files, std::int64_t startNs)
        : m_window(window), m_message(message), m_files(std::move(files)), m_startNs(startNs)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        QObject::connect(&m_settle, &QTimer::timeout, this, [this] { Prepare(); });
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { Changed(); });
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Changed(); });
    }

    // The first compiles learn where the sources are and what they give:
    // the caller has just compiled the same files itself.
    void Start() { Prepare(); }

private:
    void Changed()
    {
        if (!m_waiting.isValid())
            m_waiting.start();
        if (m_waiting.elapsed() < kLongestWaitMs || !m_settle.isActive())
            m_settle.start();
    }

    void Prepare()
    {
        m_waiting.invalidate();
        PreparedSet set;
        for (const WatchedFile& file : m_files) {
            PreparedCompile compile{file.utf8, file.entryPoint, file.profile, S_OK, {}, {}};
            ID3D10Blob* bytecode = nullptr;
            ID3D10Blob* errors = nullptr;
            {
                const SourceRecorder recorder(set.sightings);
                compile.result = D3DX11CompileFromFileW(file.name.c_str(), nullptr, nullptr, file.entryPoint.c_str(),
                                                        file.profile.c_str(), 0, 0, nullptr, &bytecode, &errors,
                                                        nullptr);
            }
            if (bytecode) {
                const auto* words = static_cast<const unsigned int*>(bytecode->GetBufferPointer());
                compile.bytecode.assign(words, words + bytecode->GetBufferSize() / sizeof(unsigned int));
                bytecode->Release();
            }
            if (errors) {
                compile.messages.assign(static_cast<const char*>(errors->GetBufferPointer()),
                                        errors->GetBufferSize());
                errors->Release();
            }
            set.compiles.push_back(std::move(compile));
        }
        Watch(set.sightings);
        // A file that changed while it was read (an editor still writing
        // it) gave a result of no file that exists: the change has queued
        // another round, which reads it again.
        for (const SourceSighting& sighting : set.sightings) {
            if (SightSource(sighting.path) != sighting) {
                Changed();
                return;
            }
        }
        CheckStagesLink(set.compiles);
        // Before the first round the caller's own compile is all there is to
        // compare with: a file changed since the watch started is taken as
        // a change.
        bool changed = m_prepared && !SameOutcomes(set, *m_prepared);
        if (!m_prepared)
            for (const SourceSighting& sighting : set.sightings)
                changed = changed || (sighting.present && sighting.changedNs >= m_startNs);
        PublishPrepared(set);
        m_prepared = std::make_unique<PreparedSet>(std::move(set));
        if (changed)
            PostMessageW(m_window, m_message, 0, 0);
    }

    // Every folder a source was looked for in, and every source that is
    // there: a file renamed over or re-created is a new file to watch.
    void Watch(const std::vector<SourceSighting>& sightings)
    {
        QStringList paths;
        for (const SourceSighting& sighting : sightings) {
            const QFileInfo info(QString::fromStdString(sighting.path));
            paths << info.absolutePath();
            if (sighting.present)
                paths << info.absoluteFilePath();
        }
        paths.removeDuplicates();
        const QStringList watched = m_watcher.files() + m_watcher.directories();
        QStringList added;
        for (const QString& path : paths)
            if (!watched.contains(path) && QFileInfo::exists(path))
                added << path;
        if (!added.isEmpty())
            m_watcher.addPaths(added);
    }

    HWND m_window;
    UINT m_message;
    std::vector<WatchedFile> m_files;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QElapsedTimer m_waiting; // since the first change of a burst
    std::int64_t m_startNs;  // the file system's clock when the watch started
    std::unique_ptr<PreparedSet> m_prepared;
};

class WatchThread final : public QThread {
public:
    WatchThread(HWND window, UINT message, std::vector<WatchedFile> files)
        : m_window(window), m_message(message), m_files(std::move(files))
    {
        // The clock the file system stamps change times with.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        m_startNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        setObjectName(QStringLiteral("Shader watch"));
    }

    ~WatchThread() override
    {
        quit();
        wait();
        // wait() orders the thread's end before this only through Qt's own
        // lock, which ThreadSanitizer does not see; the hand-over lock
        // orders the thread's last reading of this object before its
        // destruction in a way it does.
        const std::lock_guard lock(m_handOver);
        PublishPrepared({});
    }

protected:
    void run() override
    {
        std::unique_lock lock(m_handOver);
        Watcher watcher(m_window, m_message, std::move(m_files), m_startNs);
        lock.unlock();
        watcher.Start();
        exec();
    }

private:
    std::mutex m_handOver; // the thread takes what it needs of this object under it
    HWND m_window;
    UINT m_message;
    std::vector<WatchedFile> m_files;
    std::int64_t m_startNs = 0;
};

bool WatchingSwitchedOff()
{
    const char* setting = std::getenv("KINETROPE_WATCH_SHADERS");
    return setting && std::strcmp(setting, "0") == 0;
}

} // namespace

} // namespace d3d11

HANDLE D3DX11WatchShaderFilesW(HWND hWnd, UINT Msg, const D3DX11_SHADER_FILE* pFiles, UINT NumFiles)
{
    if (!hWnd || !Msg || !pFiles || NumFiles == 0 || !QCoreApplication::instance() || d3d11::WatchingSwitchedOff())
        return nullptr;
    std::vector<d3d11::WatchedFile> files;
    for (UINT i = 0; i < NumFiles; ++i) {
        const D3DX11_SHADER_FILE& file = pFiles[i];
        if (!file.pSrcFile || !file.pFunctionName || !file.pProfile)
            return nullptr;
        files.push_back({file.pSrcFile, QString::fromWCharArray(file.pSrcFile).toStdString(), file.pFunctionName,
                         file.pProfile});
    }
    auto* thread = new d3d11::WatchThread(hWnd, Msg, std::move(files));
    thread->start(QThread::LowPriority);
    return thread;
}

BOOL D3DX11CloseShaderWatch(HANDLE hWatch)
{
    if (!hWatch)
        return FALSE;
    delete static_cast<d3d11::WatchThread*>(hWatch);
    return TRUE;
}
