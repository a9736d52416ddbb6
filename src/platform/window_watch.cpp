/*
 * Asks the X server for each screen's window tree and walks it depth first until a window bears
 * the wanted title. Unknown means no server could be asked; Absent means the walk ended without a
 * match.
 */
#include "platform/window_watch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // The 1 asks for existing atoms only, so a name the server has never seen yields XCB_ATOM_NONE,
  // which Property answers with an empty string.
  Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::char_traits<char>::length(name)), name), nullptr), std::free);
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return {};
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 256), nullptr), std::free);
  if (!r || r->type == XCB_ATOM_NONE) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

struct Names {
  xcb_atom_t netWmName, utf8;
};

bool Search(xcb_connection_t* c, xcb_window_t w, const std::string& title, const Names& n, int depth) {
  std::string name = Property(c, w, n.netWmName, n.utf8);
  // The older title property serves windows that set no UTF-8 one.
  if (name.empty()) name = Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  if (name == title) return true;
  // The root is depth 0; windows at depth 9 are still compared, but their children are not
  // visited.
  if (depth > 8) return false;
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), std::free);
  // A window can vanish during the walk; its missing reply counts as no match.
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
    if (Search(c, children[i], title, n, depth + 1)) return true;
  return false;
}

}  // namespace

WindowPresence FindWindowTitled(const std::string& title) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return WindowPresence::Unknown;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), xcb_disconnect);
  // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
  // object still needs its disconnect.
  if (xcb_connection_has_error(c.get())) return WindowPresence::Unknown;
  const Names names{Atom(c.get(), "_NET_WM_NAME"), Atom(c.get(), "UTF8_STRING")};
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get())); it.rem; xcb_screen_next(&it))
    if (Search(c.get(), it.data->root, title, names, 0)) return WindowPresence::Present;
  return WindowPresence::Absent;
}
