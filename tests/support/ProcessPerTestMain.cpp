// GoogleTest entry point for tests whose program can start only once per
// process (the application object, its main frame): every test runs in a
// process of its own. Run for one test (CTest runs each test so), the process
// runs it itself; asked for more, it lists them, orders them as
// --gtest_shuffle and --gtest_random_seed say, and runs each in a child
// process of this executable, as often as --gtest_repeat says. A child's
// output is printed when it fails. The platform defaults to "offscreen".
#include "OwnCacheFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Set in a child's environment: the child runs its one test itself.
constexpr char kChildVariable[] = "KINETROPE_TEST_OWN_PROCESS";

// The filter names at most one test: no pattern, no list, no exclusion.
bool NamesOneTest(const std::string& filter)
{
    return !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
}

// The tests the filter selects, as the executable lists them: "Suite.Test".
std::vector<std::string> SelectedTests(const QString& program, const QStringList& args, bool withDisabled)
{
    QProcess list;
    list.setProgram(program);
    list.setArguments(args + QStringList{QStringLiteral("--gtest_list_tests")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    list.setProcessEnvironment(environment);
    list.start();
    if (!list.waitForFinished(-1) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0) {
        std::fprintf(stderr, "Listing the tests failed:\n%s\n", list.readAllStandardError().constData());
        std::exit(1);
    }
    std::vector<std::string> tests;
    std::string suite;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // A suite line ("Suite." and maybe a comment), then its tests indented.
        const QByteArray name = line.trimmed().split(' ').first();
        if (!line.startsWith(' ')) {
            suite = name.toStdString();
            continue;
        }
        const std::string test = suite + name.toStdString();
        const bool disabled = suite.starts_with("DISABLED_") || name.startsWith("DISABLED_");
        if (!disabled || withDisabled)
            tests.push_back(test);
    }
    return tests;
}

// A seed as GoogleTest takes it: the flag's, or one from the clock.
int Seed()
{
    const int flag = GTEST_FLAG_GET(random_seed);
    if (flag > 0)
        return flag;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 99999) + 1;
}

// Runs each selected test in a child process; the exit code of the whole.
int RunEachInItsOwnProcess(const QString& program, const QStringList& args)
{
    std::vector<std::string> tests = SelectedTests(program, args, GTEST_FLAG_GET(also_run_disabled_tests));
    const bool shuffle = GTEST_FLAG_GET(shuffle);
    const int repeat = GTEST_FLAG_GET(repeat);
    int seed = Seed();
    std::vector<std::string> failed;
    QElapsedTimer total;
    total.start();
    int ran = 0;
    for (int iteration = 0; repeat < 0 || iteration < repeat; ++iteration) {
        if (repeat != 1)
            std::printf("\nRepeating all tests (iteration %d) . . .\n\n", iteration + 1);
        if (shuffle) {
            std::printf("Note: Randomizing tests' orders with a seed of %d .\n", seed);
            std::mt19937 random(static_cast<unsigned>(seed));
            std::shuffle(tests.begin(), tests.end(), random);
            seed = seed % 99999 + 1;
        }
        std::printf("[==========] Running %zu tests, each in a process of its own.\n", tests.size());
        for (const std::string& test : tests) {
            std::printf("[ RUN      ] %s\n", test.c_str());
            std::fflush(stdout);
            QElapsedTimer timer;
            timer.start();
            QProcess child;
            child.setProgram(program);
            child.setArguments(args + QStringList{QStringLiteral("--gtest_filter=") + QString::fromStdString(test),
                                                  QStringLiteral("--gtest_repeat=1"),
                                                  QStringLiteral("--gtest_shuffle=0")});
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start();
            const bool finished = child.waitForFinished(-1);
            const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            ++ran;
            if (passed) {
                std::printf("[       OK ] %s (%lld ms)\n", test.c_str(), static_cast<long long>(timer.elapsed()));
                continue;
            }
            const QByteArray output = child.readAll();
            std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
            if (child.exitStatus() != QProcess::NormalExit)
                std::printf("The test's process did not end normally: %s\n",
                            child.errorString().toLocal8Bit().constData());
            std::printf("[  FAILED  ] %s (%lld ms)\n", test.c_str(), static_cast<long long>(timer.elapsed()));
            failed.push_back(test);
            if (GTEST_FLAG_GET(fail_fast))
                break;
        }
        if (!failed.empty() && GTEST_FLAG_GET(fail_fast))
            break;
    }
    std::printf("[==========] %d tests ran, each in a process of its own. (%lld ms total)\n", ran,
                static_cast<long long>(total.elapsed()));
    std::printf("[  PASSED  ] %d tests.\n", ran - static_cast<int>(failed.size()));
    if (!failed.empty()) {
        std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
        for (const std::string& test : failed)
            std::printf("[  FAILED  ] %s\n", test.c_str());
    }
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    testing::InitGoogleTest(&argc, argv);

    const bool child = std::getenv(kChildVariable) != nullptr;
    if (child) {
        // A child left behind by a parent that was killed ends with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
    const bool runHere = child || GTEST_FLAG_GET(list_tests)
                         || (GTEST_FLAG_GET(repeat) == 1 && NamesOneTest(GTEST_FLAG_GET(filter)));
    if (!runHere) {
        QCoreApplication parent(argc, argv);
        return RunEachInItsOwnProcess(QCoreApplication::applicationFilePath(), args);
    }
    // Each test's process compiles into a cache folder of its own.
    const OwnCacheFolder cache;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
