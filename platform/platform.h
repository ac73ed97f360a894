// The platform services one add-in instance uses, bundled so they travel together.
#pragma once

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/window_parent.h"

namespace corvane::platform {

// Non-owning: the services outlive every object that holds this bundle.
struct Services {
  FileSystem* files = nullptr;
  MessageBoxService* messages = nullptr;
  SettingsStore* settings = nullptr;
  WindowParent* windows = nullptr;
  char decimal_separator = '.';

  // Each service; a missing one fails as an unset object variable does (91).
  FileSystem& Files() const;
  MessageBoxService& Messages() const;
  SettingsStore& Settings() const;
  WindowParent& Windows() const;
};

}  // namespace corvane::platform
