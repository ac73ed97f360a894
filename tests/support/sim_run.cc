#include "tests/support/sim_run.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "reduce/driver.h"
#include "sim/workbook_file.h"

namespace corvane::reduce {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  char pattern[] = "/tmp/corvane-run-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
}

bool TempFolder::Has(const std::string& name) const {
  std::error_code error;
  return fs::exists(fs::symlink_status(fs::path(path_) / name, error));
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(fs::path(path_) / name, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::map<std::string, std::string> TempFolder::Contents() const {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
    const std::string name = fs::relative(entry.path(), path_).string();
    contents[name] = entry.is_directory() ? "<folder>" : Read(name);
  }
  return contents;
}

SimRun::SimRun() = default;

host::Workbook SimRun::Open(const std::string& name, const std::string& json) {
  folder.Write(name, json);
  return host::Workbook(excel.OpenWorkbook(folder.File(name)));
}

RunOutcome SimRun::Run() {
  platform::Services services;
  services.files = files_override != nullptr ? files_override : &files;
  services.messages = &messages;
  services.settings = &settings;
  services.windows = &windows;
  services.decimal_separator = decimal_separator;
  host::Application app = logging ? host::Application(log.Wrap(excel.Application())) : App();
  RunContext context{app, services, dialog};
  return Reducefilesize(context);
}

std::vector<std::string> SimRun::StatusTexts() const {
  std::vector<std::string> texts;
  for (const host::Variant& value : excel.StatusBarHistory())
    texts.push_back(value.Type() == host::VarType::kBoolean ? "<" + value.ToText() + ">"
                                                            : value.ToText());
  return texts;
}

std::vector<std::string> SimRun::Messages() const {
  std::vector<std::string> texts;
  for (const platform::ScriptedMessageBox::Shown& shown : messages.transcript())
    texts.push_back(shown.text);
  return texts;
}

sim::WorkbookModel SimRun::FileContent(const std::string& name) const {
  return sim::ReadWorkbookFile(folder.File(name));
}

std::string WorksheetJson(const std::string& name, const std::string& code_name,
                          const std::string& cells, const std::string& extra) {
  return R"({"name": ")" + name + R"(", "kind": "worksheet", "codeName": ")" + code_name +
         R"(", "cells": )" + cells + extra + "}";
}

std::string WorkbookJson(const std::vector<std::string>& sheets, const std::string& extra) {
  std::string json = R"({"format": "corvane-workbook", "version": 1)" + extra + R"(, "sheets": [)";
  for (std::size_t i = 0; i < sheets.size(); ++i) json += (i == 0 ? "" : ", ") + sheets[i];
  return json + "]}";
}

std::string Column(const std::string& column, int first, int last, const std::string& value) {
  std::string cells;
  for (int row = first; row <= last; ++row)
    cells += (cells.empty() ? "" : ", ") + ("\"" + column + std::to_string(row) + "\": ") + value;
  return cells;
}

std::string Cells(std::initializer_list<std::string> parts) {
  std::string cells;
  for (const std::string& part : parts)
    if (!part.empty()) cells += (cells.empty() ? "" : ", ") + part;
  return "{" + cells + "}";
}

std::string Formats(const std::string& range) {
  return R"(, "formats": [")" + range + R"("])";
}

}  // namespace corvane::reduce
