#include "cli/transcript.h"

#include <nlohmann/json.hpp>

namespace corvane::cli {
namespace {

using ordered_json = nlohmann::ordered_json;

const char* ButtonsName(platform::Buttons buttons) {
  return buttons == platform::Buttons::kYesNo ? "yesNo" : "ok";
}

const char* AnswerName(platform::Answer answer) {
  switch (answer) {
    case platform::Answer::kYes:
      return "yes";
    case platform::Answer::kNo:
      return "no";
    case platform::Answer::kOk:
      break;
  }
  return "ok";
}

ordered_json StatusBarValue(const host::Variant& value) {
  if (const bool* flag = value.As<bool>()) return *flag;
  try {
    return value.ToText();
  } catch (...) {
    return nullptr;  // a value no text stands for (an object): recorded, but as null
  }
}

template <typename T>
ordered_json OrNull(const std::optional<T>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

}  // namespace

int ExitStatus(Outcome outcome) {
  switch (outcome) {
    case Outcome::kCompleted:
      return 0;
    case Outcome::kRefused:
    case Outcome::kDeclined:
      return 3;
    case Outcome::kFailed:
      break;
  }
  return 1;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kCompleted:
      return "completed";
    case Outcome::kRefused:
      return "refused";
    case Outcome::kDeclined:
      return "declined";
    case Outcome::kFailed:
      break;
  }
  return "failed";
}

std::string ToJson(const Transcript& transcript) {
  ordered_json messages = ordered_json::array();
  for (const TerminalMessageBox::Shown& shown : transcript.messages)
    messages.push_back({{"text", shown.text},
                        {"buttons", ButtonsName(shown.buttons)},
                        {"answer", AnswerName(shown.answer)}});
  ordered_json status_bar = ordered_json::array();
  for (const host::Variant& value : transcript.status_bar)
    status_bar.push_back(StatusBarValue(value));

  ordered_json json;
  json["outcome"] = OutcomeName(transcript.outcome);
  json["messages"] = std::move(messages);
  json["statusBar"] = std::move(status_bar);
  json["sizeLine"] = transcript.size_line ? ordered_json(*transcript.size_line) : nullptr;
  json["dialogLoaded"] = transcript.dialog_loaded;
  json["cancelEnabled"] = transcript.cancel_enabled;
  const Transcript::Settings& settings = transcript.settings;
  json["settings"] = {{"calculation", OrNull(settings.calculation)},
                      {"screenUpdating", OrNull(settings.screen_updating)},
                      {"displayAlerts", OrNull(settings.display_alerts)},
                      {"enableEvents", OrNull(settings.enable_events)},
                      {"referenceStyle", OrNull(settings.reference_style)}};
  json["hostCalls"] = transcript.host_calls;
  // Texts that are not valid UTF-8 are written with replacement characters, not refused.
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane::cli
