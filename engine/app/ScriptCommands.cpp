/*
 * Keeps one process-wide table from command name to its check and run.
 */
#include "engine/app/ScriptCommands.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, ScriptCommands::Entry>& Registry() {
    static std::map<std::string, ScriptCommands::Entry> registry;
    return registry;
}
}  // namespace

void ScriptCommands::Register(const std::string& name, Check check, Run run) {
    // Registering a name again overwrites its entry in place, so pointers from Find stay valid.
    Registry()[name] = {std::move(check), std::move(run)};
}

const ScriptCommands::Entry* ScriptCommands::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace engine
