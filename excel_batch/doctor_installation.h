// corvane.exe doctor's look at the installation: Windows, Excel, Corvane's registration and
// add-in entry, Excel's disabled items, the Trust Center and the policies that decide whether
// Excel loads Corvane. Reads only.
#pragma once

#include <string>
#include <vector>

#include "excel_batch/doctor_registry.h"
#include "excel_batch/doctor_report.h"

namespace corvane::excel_batch {

// The Office versions whose Excel settings are read: those of every Excel installation
// found, and those with settings of the current user ("16.0", ...).
std::vector<std::wstring> OfficeVersions();

// Corvane's add-in entries: the current user's and the machine's in each view, those there.
std::vector<RegistryPlace> AddInKeys();

// An entry of Excel's disabled items that names Corvane: its key and value name.
struct DisabledCorvane {
  RegistryPlace key;
  std::wstring value;
};
std::vector<DisabledCorvane> DisabledCorvaneItems();

// "Trust access to the VBA project object model" of an Excel version, as the registry says:
// the machine's policy wins over the user's policy, which wins over the user's own setting.
struct VbaAccessSetting {
  bool trusted = false;
  bool by_policy = false;
  std::string seen;  // the value that decided, and where it is
};
VbaAccessSetting ReadVbaAccess(const std::wstring& version);

std::vector<Finding> InstallationFindings();

}  // namespace corvane::excel_batch
