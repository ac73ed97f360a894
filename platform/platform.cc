#include "platform/platform.h"

#include "host/vb_errors.h"

namespace corvane::platform {
namespace {

template <typename Service>
Service& Require(Service* service) {
  if (service == nullptr) throw host::vb::ObjectVariableNotSet();
  return *service;
}

}  // namespace

FileSystem& Services::Files() const {
  return Require(files);
}

MessageBoxService& Services::Messages() const {
  return Require(messages);
}

SettingsStore& Services::Settings() const {
  return Require(settings);
}

WindowParent& Services::Windows() const {
  return Require(windows);
}

std::vector<MountPoint> Services::MountPoints() const {
  return synced == nullptr ? std::vector<MountPoint>{} : synced->MountPoints();
}

}  // namespace corvane::platform
