#pragma once
// Frees memory at the points where the game changes between large sets of assets (title to
// lobby, the map opening, a dungeon starting, entering and leaving a battle): every cached
// sprite, clip and controller that nothing uses any more is dropped at once.
//
//   Singleton<MemoryManager>::Instance().OnMemoryClear();
#include <concepts>
#include <cstddef>
#include <type_traits>

// The one instance of T, made on first use and kept to the end of the process. T keeps its
// constructor private and befriends Singleton<T>, so no second instance can be made: a type
// with a public default constructor does not compile here. A public `bool Initialize()` of T
// runs once after the instance is made.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static_assert(!std::is_default_constructible_v<T>,
                      "a singleton type has a public constructor, so its single instance cannot be enforced");
        static T* const instance = make();
        return *instance;
    }

protected:
    Singleton() = default;

private:
    static T* make() {
        T* made = new T();  // lives to the end of the process, like the game itself
        if constexpr (requires(T & t) {
                          { t.Initialize() } -> std::same_as<bool>;
                      })
            (void)made->Initialize();
        return made;
    }
};

class MemoryManager : public Singleton<MemoryManager> {
public:
    // Drops the unused assets of the running engine; returns how many went (0 without an engine).
    size_t OnMemoryClear();

private:
    friend class Singleton<MemoryManager>;
    MemoryManager() = default;
};
