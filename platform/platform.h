// The platform services one add-in instance uses, bundled so they travel together.
#pragma once

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/synced_folders.h"
#include "platform/window_parent.h"

namespace corvane::platform {

// Non-owning: the services outlive every object that holds this bundle.
struct Services {
  FileSystem* files = nullptr;
  MessageBoxService* messages = nullptr;
  SettingsStore* settings = nullptr;
  WindowParent* windows = nullptr;
  char decimal_separator = '.';
  // The cloud sync client's folders; none known when not set.
  SyncedFolders* synced = nullptr;

  // Each service; a missing one fails as an unset object variable does (91).
  FileSystem& Files() const;
  MessageBoxService& Messages() const;
  SettingsStore& Settings() const;
  WindowParent& Windows() const;
  // The sync client's mount points; none without the service.
  std::vector<MountPoint> MountPoints() const;
};

}  // namespace corvane::platform
