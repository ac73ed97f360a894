// A substitute Excel with a Connect to drive, and the platform it runs on, for Connect's tests:
// the command's session (cli/headless_session.h) with scripted answers, settings in memory,
// Office's object for the add-in recording what is read of it, and the tests' conveniences.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/connect.h"
#include "cli/headless_session.h"
#include "dialog/headless/headless_view.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/scripted_message_box.h"
#include "sim/sim.h"
#include "tests/support/recording_host_object.h"

namespace corvane::test_support {

struct ConnectHarness {
  explicit ConnectHarness(sim::CommandBarsSnapshot bars = {})
      : session(messages, settings, Parts(std::move(bars))) {}

  void ConnectInMode(int32_t mode) { session.ConnectInMode(mode); }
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
  bool DialogLoaded() const { return session.DialogLoaded(); }

  platform::ScriptedMessageBox messages;
  platform::MemorySettingsStore settings;
  // Office's object for the add-in; its log shows whether the ProgId was read.
  std::shared_ptr<test_support::RecordingHostObject::Log> addin_log =
      std::make_shared<test_support::RecordingHostObject::Log>();
  std::shared_ptr<test_support::RecordingHostObject> addin_inst =
      std::make_shared<test_support::RecordingHostObject>("COMAddIn", addin_log);
  // Runs as each view is made, that is when the dialog instance is created.
  std::function<void()> on_view_made = [] {};
  int views_made = 0;
  dialog::HeadlessView* view = nullptr;  // owned by the dialog
  cli::HeadlessSession session;
  sim::Excel& excel = session.excel();
  std::shared_ptr<addin::Connect>& connect = session.connect();

 private:
  cli::SessionOptions Parts(sim::CommandBarsSnapshot bars) {
    addin_inst->Returns("ProgId", "Corvane.Connect");
    cli::SessionOptions parts;
    parts.command_bars = std::move(bars);
    parts.addin_instance = addin_inst;
    parts.on_view_made = [this](dialog::HeadlessView& made) {
      ++views_made;
      view = &made;
      on_view_made();
    };
    return parts;
  }
};

}  // namespace corvane::test_support
