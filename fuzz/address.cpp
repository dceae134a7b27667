// Remote configuration addresses: any text splits as the matcher it replaced would split it (on
// texts short enough for that matcher's recursion), longer ones are refused, and nothing crashes.
#include <cctype>
#include <cstdint>
#include <regex>
#include <string>

#include "FuzzSupport.h"
#include "sdk/remoteconfig/DesktopConfigManager.h"

using sdk::remoteconfig::DesktopConfigManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url = fuzz::AsText(data, size);
    auto address = DesktopConfigManager::ParseHttpAddress(url);
    if (url.size() > DesktopConfigManager::kMaxAddressLength) {
        if (address) fuzz::Fail("an overlong address was accepted");
        return 0;
    }
    if (url.size() <= 2000) {
        static const std::regex http(R"(^(https?://[^/?#]+)([/?][^#]*)?$)", std::regex::icase);
        std::smatch match;
        bool matched = std::regex_match(url, match, http);
        if (matched != address.has_value()) fuzz::Fail("accepted otherwise than the matcher");
        if (matched) {
            std::string path = match[2].matched ? match[2].str() : "/";
            if (path[0] == '?') path = "/" + path;
            // The origin carries the scheme in lower case, whatever case it came in.
            std::string origin = match[1].str();
            for (size_t i = 0; origin[i] != ':'; ++i) origin[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(origin[i])));
            if (address->origin != origin || address->path != path) fuzz::Fail("split otherwise than the matcher");
        }
    }
    if (address && (address->path.empty() || address->path[0] != '/')) fuzz::Fail("a path that does not start with /");
    return 0;
}
