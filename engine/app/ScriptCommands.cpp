#include "engine/app/ScriptCommands.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, ScriptCommands::Handler>& Registry() {
    static std::map<std::string, ScriptCommands::Handler> registry;
    return registry;
}
}  // namespace

void ScriptCommands::Register(const std::string& name, Handler handler) { Registry()[name] = std::move(handler); }

const ScriptCommands::Handler* ScriptCommands::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace engine
