#include "menus/MemoryManager.h"

#include "platform/Engine.h"

size_t MemoryManager::OnMemoryClear() {
    // C++ has no collector to force: what a collection would free here is the asset caches'
    // share, which the engine drops for every entry nothing else holds.
    eng::Engine* engine = eng::Engine::currentOrNull();
    return engine ? engine->unloadUnusedAssets() : 0;
}
