// Win32 (platform/win32): the platform services of one add-in instance, owned together.
#pragma once

#include "platform/locale.h"
#include "platform/platform.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/registry_synced_folders.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_window_parent.h"

namespace corvane::platform::win32 {

// Not movable: Services() hands out pointers to the members.
struct Win32Services {
  Win32FileSystem files;
  Win32MessageBox messages;
  RegistrySettingsStore settings;
  Win32WindowParent windows;
  RegistrySyncedFolders synced;

  Win32Services() = default;
  Win32Services(const Win32Services&) = delete;
  Win32Services& operator=(const Win32Services&) = delete;

  Services Bundle() {
    Services bundle{&files, &messages, &settings, &windows, UserDecimalSeparator()};
    bundle.synced = &synced;
    return bundle;
  }
};

}  // namespace corvane::platform::win32
