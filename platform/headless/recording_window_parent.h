// Headless: a window table that answers FindWindowA from a list and records SetParent.
#pragma once

#include <map>
#include <vector>

#include "platform/window_parent.h"

namespace corvane::platform {

class RecordingWindowParent : public WindowParent {
 public:
  struct Parenting {
    WindowHandle child;
    WindowHandle parent;
  };

  // Registers a top-level window; the first registered of a class is the one found.
  void AddTopLevel(const std::string& class_name, WindowHandle window);

  WindowHandle FindTopLevelByClass(const std::string& class_name) override;
  WindowHandle SetParent(WindowHandle child, WindowHandle parent) override;

  const std::vector<Parenting>& calls() const { return calls_; }
  WindowHandle ParentOf(WindowHandle child) const;

 private:
  std::multimap<std::string, WindowHandle> top_level_;
  std::vector<Parenting> calls_;
  std::map<WindowHandle, WindowHandle> parents_;
};

}  // namespace corvane::platform
