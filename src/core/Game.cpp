// The game's scripts live in the folders beside this one; each registers itself by class name
// so scene and template files can name it.
namespace game {
// Keeps the library non-empty before any script exists.
int kGameLibraryVersion = 1;
}  // namespace game
