// Linked into every test program: it runs with its own device identifier, data folder, temporary
// folder and silent sound output, whatever the host has (no /etc/machine-id in a minimal
// container, a developer's own EGGSCEND_* variables, another test run on the same machine using
// the same file names), whether CTest starts it or a developer runs it by hand. Programs it starts
// (the game under test) inherit them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& OwnTemporaryFolder() {
    static std::string folder;
    return folder;
}

const bool kTestEnvironment = [] {
    setenv("EGGSCEND_DEVICE_ID", "test-device-0001", 1);
    setenv("EGGSCEND_DATA_DIR", EGGSCEND_TEST_DATA_DIR, 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
#if defined(__SANITIZE_ADDRESS__)
    // On a two-core machine Mesa's software renderer starts two threads, and the leak checker's
    // own tracer then crashed at a window test's exit ("Tracer caught signal 11"), the test having
    // passed; with four it does not. The pictures do not depend on the count.
    setenv("LP_NUM_THREADS", "4", 0);
#endif
    // A fresh folder per process: tests name their files in the temporary folder, and two runs of
    // the same test at once must not meet there.
    std::string pattern = (std::filesystem::temp_directory_path() / "eggscend-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        OwnTemporaryFolder() = pattern;
        setenv("TMPDIR", pattern.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(OwnTemporaryFolder(), ignored);
        });
    }
    return true;
}();

}  // namespace
