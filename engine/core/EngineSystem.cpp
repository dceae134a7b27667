/*
 * Collects makers of engine systems in a function-local list, built on first use so that static
 * initialisers can register in whatever order they run, and calls them all on request.
 */
#include "engine/core/EngineSystem.h"

namespace engine {
namespace {
std::vector<EngineSystem::Maker>& Makers() {
    static std::vector<EngineSystem::Maker> makers;  // filled by static initialisers
    return makers;
}
}  // namespace

bool EngineSystem::Register(Maker make) {
    Makers().push_back(std::move(make));
    return true;
}

std::vector<std::unique_ptr<EngineSystem>> EngineSystem::MakeAll() {
    std::vector<std::unique_ptr<EngineSystem>> systems;
    for (const Maker& make : Makers()) systems.push_back(make());
    return systems;
}

}  // namespace engine
