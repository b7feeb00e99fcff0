/*
 * Holds one process-wide map per kind of table, all behind a single mutex. The Register functions
 * store a copy under the table's own id, and the Load functions return a fresh copy, so callers
 * never hold a reference into the maps. Menus and dialogs then get the language pack's texts,
 * after the lock has been released.
 */
#include "resources/ResourceRegistry.h"

#include <map>
#include <mutex>

#include "resources/LanguagePack.h"
#include "services/Trace.h"

namespace res {

namespace {

struct Registry {
  std::mutex lock;
  std::map<unsigned int, MenuTable> menus;
  std::map<unsigned int, AccelTable> accels;
  std::map<unsigned int, ToolbarTable> toolbars;
  std::map<unsigned int, DialogTemplate> dialogs;
};
// Allocated on first use and never deleted, so the registry stays usable while other statics are
// destroyed at exit.
Registry& GetRegistry() {
  static auto* r = new Registry;
  return *r;
}

template <typename T>
bool Register(std::map<unsigned int, T>& map, const T& table, const char* kind) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // emplace leaves an existing entry untouched. The iterator then points to the table that came
  // first, and an equal one counts as success.
  const auto [it, inserted] = map.emplace(table.id, table);
  if (inserted || it->second == table) return true;
  TRACE(TRACE_ERROR, "ResourceRegistry::Register() - A different %s table has id %u already\n", kind, table.id);
  return false;
}

template <typename T>
std::optional<T> Find(const std::map<unsigned int, T>& map, unsigned int id, const char* kind) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = map.find(id);
  if (it == map.end()) {
    TRACE(TRACE_ERROR, "ResourceRegistry::Load() - No %s table with id %u\n", kind, id);
    return std::nullopt;
  }
  // The copy is made before the guard releases the lock, so a registration on another thread
  // cannot disturb it.
  return it->second;
}

}  // namespace

bool RegisterMenu(const MenuTable& table) { return Register(GetRegistry().menus, table, "menu"); }
bool RegisterAccelerators(const AccelTable& table) { return Register(GetRegistry().accels, table, "accelerator"); }
bool RegisterToolbar(const ToolbarTable& table) { return Register(GetRegistry().toolbars, table, "toolbar"); }
bool RegisterDialog(const DialogTemplate& table) { return Register(GetRegistry().dialogs, table, "dialog"); }

std::optional<MenuTable> LoadMenuTable(unsigned int id) {
  auto table = Find(GetRegistry().menus, id, "menu");
  // The pack changes this copy alone. The registered table keeps its own texts, and each load uses
  // the pack in use at that moment.
  if (table)
    if (const auto pack = GetResourceDll()) pack->ApplyToMenu(*table);
  return table;
}

std::optional<AccelTable> LoadAcceleratorTable(unsigned int id) {
  return Find(GetRegistry().accels, id, "accelerator");
}

std::optional<ToolbarTable> LoadToolbarTable(unsigned int id) { return Find(GetRegistry().toolbars, id, "toolbar"); }

std::optional<DialogTemplate> LoadDialogTemplate(unsigned int id) {
  auto table = Find(GetRegistry().dialogs, id, "dialog");
  if (table)
    if (const auto pack = GetResourceDll()) pack->ApplyToDialog(*table);
  return table;
}

}  // namespace res
