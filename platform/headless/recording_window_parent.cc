#include "platform/headless/recording_window_parent.h"

namespace corvane::platform {

void RecordingWindowParent::AddTopLevel(const std::string& class_name, WindowHandle window) {
  top_level_.emplace(class_name, window);
}

WindowHandle RecordingWindowParent::FindTopLevelByClass(const std::string& class_name) {
  auto found = top_level_.find(class_name);
  return found == top_level_.end() ? 0 : found->second;
}

WindowHandle RecordingWindowParent::SetParent(WindowHandle child, WindowHandle parent) {
  calls_.push_back({child, parent});
  WindowHandle previous = ParentOf(child);
  parents_[child] = parent;
  return previous;
}

WindowHandle RecordingWindowParent::ParentOf(WindowHandle child) const {
  auto found = parents_.find(child);
  return found == parents_.end() ? 0 : found->second;
}

}  // namespace corvane::platform
