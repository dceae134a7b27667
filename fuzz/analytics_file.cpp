// The analytics log as a crash may leave it: whatever bytes it holds, the next event keeps every
// whole line before it, drops a torn last line, and ends the file with the new whole line.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "sdk/analytics/DesktopAnalytics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::DataFolder() + "/analytics.jsonl";
    std::string before = fuzz::AsText(data, size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
    {
        sdk::Host host;
        host.gameTime = [] { return 0.0; };
        host.dataFolder = fuzz::DataFolder();
        sdk::analytics::DesktopAnalytics analytics(host, {});
        analytics.LogEvent("level_up", {{"level", std::int64_t{3}}, {"character", std::string(before.substr(0, 8))}});
    }
    std::ifstream in(path, std::ios::binary);
    std::string after{std::istreambuf_iterator<char>(in), {}};
    std::size_t whole = before.find_last_of('\n');
    std::string kept = whole == std::string::npos ? "" : before.substr(0, whole + 1);
    if (after.compare(0, kept.size(), kept) != 0) fuzz::Fail("a whole line before the new one was lost");
    std::string line = after.substr(kept.size());
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) fuzz::Fail("the new line is not one whole line");
    if (nlohmann::json::parse(line, nullptr, false).is_discarded()) fuzz::Fail("the new line is no JSON");
    return 0;
}
