// A substitute Excel with a Connect to drive, and the platform it runs on, for Connect's tests.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "addin/connect.h"
#include "dialog/headless/headless_view.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/headless/scripted_message_box.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"
#include "tests/support/recording_host_object.h"

namespace corvane::addin::testing {

struct ConnectHarness {
  explicit ConnectHarness(sim::CommandBarsSnapshot bars = {}) : excel(std::move(bars)) {
    addin_inst->Returns("ProgId", "Corvane.Connect");
    connect = addin::Connect::Create(services(), [this] {
      ++views_made;
      on_view_made();
      auto made = std::make_unique<dialog::HeadlessView>();
      view = made.get();
      return made;
    });
  }

  platform::Services services() {
    return platform::Services{&files, &messages, &settings, &windows, '.'};
  }
  void ConnectInMode(int32_t mode) {
    connect->AddinInstance_OnConnection(excel.Application(), mode, addin_inst);
  }
  void SetDisplayOnConnect(const std::string& value) {
    settings.Save("Corvane", "Settings", "DisplayOnConnect", value);
  }
  std::optional<std::string> DisplayOnConnect() {
    if (!settings.Has("Corvane", "Settings", "DisplayOnConnect")) return std::nullopt;
    return settings.Get("Corvane", "Settings", "DisplayOnConnect", "");
  }
  // The controls tagged "Corvane" on the "Tools" bar as the host holds them now.
  std::vector<sim::ControlRecord> OurControls() const {
    std::vector<sim::ControlRecord> found;
    for (const sim::CommandBarRecord& bar : excel.CommandBars().bars)
      if (bar.name == "Tools")
        for (const sim::ControlRecord& control : bar.controls)
          if (control.tag == "Corvane") found.push_back(control);
    return found;
  }
  bool DialogLoaded() const {
    return connect->mfrmDialog() != nullptr && connect->mfrmDialog()->IsLoaded();
  }

  sim::Excel excel;
  platform::PosixFileSystem files;
  platform::ScriptedMessageBox messages;
  platform::MemorySettingsStore settings;
  platform::RecordingWindowParent windows;
  // Office's object for the add-in; its log shows whether the ProgId was read.
  std::shared_ptr<test_support::RecordingHostObject::Log> addin_log =
      std::make_shared<test_support::RecordingHostObject::Log>();
  std::shared_ptr<test_support::RecordingHostObject> addin_inst =
      std::make_shared<test_support::RecordingHostObject>("COMAddIn", addin_log);
  // Runs as each view is made, that is when the dialog instance is created.
  std::function<void()> on_view_made = [] {};
  int views_made = 0;
  dialog::HeadlessView* view = nullptr;  // owned by the dialog
  std::shared_ptr<addin::Connect> connect;
};

}  // namespace corvane::addin::testing
