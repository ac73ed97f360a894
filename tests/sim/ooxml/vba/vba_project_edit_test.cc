// Editing projects: every result is read back by the independent reader.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "sim/ooxml/vba/vba_binary.h"
#include "vba_test_files.h"

namespace corvane::vba {
namespace {

using test_support::Bytes;

std::string Lf(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> ProjectLines(const nlohmann::json& read) {
  std::vector<std::string> lines;
  std::istringstream in(read["project"].get<std::string>());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool HasLine(const nlohmann::json& read, const std::string& line) {
  for (const std::string& l : ProjectLines(read))
    if (l == line) return true;
  return false;
}

bool HasWorkspaceLine(const nlohmann::json& read, const std::string& name) {
  bool in_workspace = false;
  for (const std::string& l : ProjectLines(read)) {
    if (!l.empty() && l[0] == '[') in_workspace = l == "[Workspace]";
    if (in_workspace && l.rfind(name + "=", 0) == 0) return true;
  }
  return false;
}

const nlohmann::json* ModuleOf(const nlohmann::json& read, const std::string& name) {
  for (const nlohmann::json& module : read["modules"])
    if (module["name"] == name) return &module;
  return nullptr;
}

// Streams the edit must carry byte for byte: all but the VBA storage's and the two streams
// that list the modules.
std::map<std::string, std::string> CarriedDigests(const nlohmann::json& read) {
  std::map<std::string, std::string> digests;
  for (const auto& [path, digest] : read["digests"].items())
    if (path.rfind("VBA/", 0) != 0 && path != "PROJECT" && path != "PROJECTwm")
      digests[path] = digest;
  return digests;
}

TEST(VbaProjectEdit, DroppingCompiledCachesKeepsEverySourceAndEveryOtherStream) {
  for (const test_support::CorpusProject& project : test_support::CorpusProjects()) {
    SCOPED_TRACE(project.workbook);
    nlohmann::json before = test_support::IndependentRead(project.bin);
    Bytes cleaned = RewriteVbaProject(project.bin, VbaEdit{.drop_compiled_caches = true});
    nlohmann::json after = test_support::IndependentRead(cleaned);
    ASSERT_FALSE(after.contains("error")) << after.dump();
    ASSERT_EQ(after["modules"].size(), before["modules"].size());
    for (size_t i = 0; i < before["modules"].size(); ++i) {
      SCOPED_TRACE(before["modules"][i]["name"].get<std::string>());
      EXPECT_EQ(after["modules"][i]["name"], before["modules"][i]["name"]);
      EXPECT_EQ(after["modules"][i]["compiled_bytes"], 0);
      EXPECT_EQ(Lf(after["modules"][i]["source"]), Lf(before["modules"][i]["source"]));
    }
    EXPECT_EQ(after["project"], before["project"]);
    EXPECT_EQ(after["project_wm"], before["project_wm"]);
    EXPECT_EQ(after["vba_project"], "cc61ffff000100");
    for (const auto& stream : after["streams"])
      EXPECT_EQ(stream.get<std::string>().rfind("VBA/__SRP_", 0), std::string::npos) << stream;
    EXPECT_EQ(CarriedDigests(after), CarriedDigests(before));
    EXPECT_LT(cleaned.size(), project.bin.size());
    for (const VbaModuleInfo& module : ReadVbaProject(cleaned).modules)
      EXPECT_EQ(module.compiled_bytes, 0) << module.name;
  }
}

// What cleaning does to each project: export every module that is no document module,
// remove them all, import the exported files.
TEST(VbaProjectEdit, RemovingAndReimportingEveryCodeModuleRestoresItsStoredSource) {
  size_t forms = 0;
  for (const test_support::CorpusProject& project : test_support::CorpusProjects()) {
    SCOPED_TRACE(project.workbook);
    VbaProjectInfo info = ReadVbaProject(project.bin);
    nlohmann::json before = test_support::IndependentRead(project.bin);
    VbaEdit edit;
    for (const VbaModuleInfo& module : info.modules) {
      if (module.kind == ModuleKind::kDocument) continue;
      std::vector<uint8_t> companion;
      if (module.kind == ModuleKind::kForm) {
        companion = ExportFormDesigner(project.bin, module.name);
        ++forms;
      }
      edit.remove.push_back(module.name);
      edit.add.push_back(
          ParseExportedModule(ExportText(module, info.code_page), info.code_page, companion));
    }
    nlohmann::json after = test_support::IndependentRead(RewriteVbaProject(project.bin, edit));
    ASSERT_FALSE(after.contains("error")) << after.dump();
    ASSERT_EQ(after["modules"].size(), before["modules"].size());
    for (const VbaModuleInfo& module : info.modules) {
      SCOPED_TRACE(module.name);
      const nlohmann::json* read = ModuleOf(after, module.name);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(Lf((*read)["source"]), Lf(module.source)) << "attributes and code as stored";
      EXPECT_EQ((*read)["type"], module.kind == ModuleKind::kStandard ? 0x21 : 0x22);
      EXPECT_EQ((*read)["compiled_bytes"], module.kind == ModuleKind::kDocument
                                               ? nlohmann::json(module.compiled_bytes)
                                               : nlohmann::json(0));
      EXPECT_TRUE(HasWorkspaceLine(after, module.name) || !HasWorkspaceLine(before, module.name));
    }
    for (const VbaModuleInfo& module : info.modules) {
      const char* key = module.kind == ModuleKind::kStandard ? "Module="
                        : module.kind == ModuleKind::kClass  ? "Class="
                        : module.kind == ModuleKind::kForm   ? "BaseClass="
                                                             : "Document=";
      std::string line = key + module.name;
      if (module.kind == ModuleKind::kDocument) line += "/&H00000000";
      EXPECT_TRUE(HasLine(after, line)) << line;
    }
    // Designer storages (and PROJECTlk, where there is one) come back byte for byte.
    EXPECT_EQ(CarriedDigests(after), CarriedDigests(before));
  }
  EXPECT_GE(forms, 3u) << "the corpus's user forms were exercised";
}

TEST(VbaProjectEdit, AddsAModuleToABuiltProject) {
  Bytes bin = test_support::BuildProject(
      {{"ThisWorkbook", ModuleKind::kDocument,
        "Attribute VB_Name = \"ThisWorkbook\"\r\nAttribute VB_Base = "
        "\"0{00020819-0000-0000-C000-000000000046}\"\r\n",
        120},
       {"Module1", ModuleKind::kStandard,
        "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n", 500}});
  VbaEdit edit;
  edit.add.push_back({"Module2", ModuleKind::kStandard, "Sub B()\nEnd Sub", {}});
  edit.add.push_back(
      {"Helper", ModuleKind::kClass, "Attribute VB_Name = \"WrongName\"\nPublic X As Long\n", {}});
  Bytes edited = RewriteVbaProject(bin, edit);
  nlohmann::json read = test_support::IndependentRead(edited);
  ASSERT_FALSE(read.contains("error")) << read.dump();
  ASSERT_EQ(read["modules"].size(), 4u);
  EXPECT_EQ(read["modules"][2]["name"], "Module2");
  EXPECT_EQ(read["modules"][2]["unicode_name"], "Module2");
  EXPECT_EQ(read["modules"][2]["type"], 0x21);
  EXPECT_EQ(read["modules"][2]["compiled_bytes"], 0);
  EXPECT_EQ(read["modules"][2]["source"],
            "Attribute VB_Name = \"Module2\"\r\nSub B()\r\nEnd Sub\r\n");
  EXPECT_EQ(read["modules"][3]["type"], 0x22);
  EXPECT_EQ(read["modules"][3]["source"], "Attribute VB_Name = \"Helper\"\r\nPublic X As Long\r\n");
  EXPECT_EQ(read["modules"][1]["compiled_bytes"], 500) << "kept modules keep their streams";
  std::vector<std::string> lines = ProjectLines(read);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
            (std::vector<std::string>{"Document=ThisWorkbook/&H00000000", "Module=Module1",
                                      "Module=Module2", "Class=Helper"}));
  EXPECT_EQ(lines[5], "Name=\"VBAProject\"");
  EXPECT_TRUE(HasWorkspaceLine(read, "Module2"));
  EXPECT_TRUE(HasWorkspaceLine(read, "Helper"));
  // PROJECTwm: each name in the code page and in UTF-16, then two zero bytes.
  const std::string wm = read["project_wm"];
  EXPECT_NE(wm.find("48656c70657200480065006c00700065007200"), std::string::npos) << wm;
  EXPECT_EQ(wm.substr(wm.size() - 4), "0000");
  EXPECT_EQ(read["vba_project"], "cc61ffff000100");
  for (const auto& stream : read["streams"]) EXPECT_NE(stream, "VBA/__SRP_0");

  VbaProjectInfo info = ReadVbaProject(edited);
  ASSERT_EQ(info.modules.size(), 4u);
  EXPECT_EQ(info.modules[3].kind, ModuleKind::kClass);
  EXPECT_EQ(info.modules[0].kind, ModuleKind::kDocument);
}

TEST(VbaProjectEdit, RenamesADocumentModuleEverywhereItIsNamed) {
  const Bytes& bin = test_support::CorpusBin("tafia-calamine/tests/vba.xlsm");
  VbaEdit edit;
  edit.rename.push_back({"Sheet1", "Data"});
  edit.rename.push_back({"testvba", "Tools"});
  Bytes renamed = RewriteVbaProject(bin, edit);
  nlohmann::json read = test_support::IndependentRead(renamed);
  ASSERT_FALSE(read.contains("error")) << read.dump();
  const nlohmann::json* data = ModuleOf(read, "Data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ((*data)["unicode_name"], "Data");
  EXPECT_EQ((*data)["source"].get<std::string>().rfind("Attribute VB_Name = \"Data\"\r\n", 0), 0u);
  EXPECT_EQ(ModuleOf(read, "Sheet1"), nullptr);
  EXPECT_TRUE(HasLine(read, "Document=Data/&H00000000"));
  EXPECT_FALSE(HasLine(read, "Document=Sheet1/&H00000000"));
  EXPECT_TRUE(HasLine(read, "Module=Tools"));
  EXPECT_TRUE(HasWorkspaceLine(read, "Data"));
  EXPECT_FALSE(HasWorkspaceLine(read, "Sheet1"));
  std::vector<std::string> names;
  for (const VbaModuleInfo& module : ReadVbaProject(renamed).modules) names.push_back(module.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ThisWorkbook", "Data", "Sheet2", "Sheet3", "Tools"}));
}

TEST(VbaProjectEdit, RenamesAFormAndItsDesignerFrame) {
  const Bytes& bin = test_support::CorpusBin("BlankSheetTypes.xlsm");
  Bytes renamed = RewriteVbaProject(bin, VbaEdit{.rename = {{"UserForm1", "Picker"}}});
  nlohmann::json read = test_support::IndependentRead(renamed);
  ASSERT_FALSE(read.contains("error")) << read.dump();
  EXPECT_TRUE(HasLine(read, "BaseClass=Picker"));
  EXPECT_FALSE(HasLine(read, "BaseClass=UserForm1"));
  EXPECT_TRUE(HasWorkspaceLine(read, "Picker"));
  VbaProjectInfo info = ReadVbaProject(renamed);
  const VbaModuleInfo& form = info.modules[4];
  EXPECT_EQ(form.name, "Picker");
  EXPECT_EQ(form.kind, ModuleKind::kForm);
  EXPECT_EQ(form.form_frame.rfind(
                "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} Picker \r\n", 0),
            0u);
  EXPECT_EQ(form.source.rfind("Attribute VB_Name = \"Picker\"\r\n", 0), 0u);
  // The designer's other streams are untouched.
  nlohmann::json before = test_support::IndependentRead(bin);
  for (const char* stream : {"UserForm1/f", "UserForm1/o",
                             "UserForm1/\x01"
                             "CompObj"})
    EXPECT_EQ(read["digests"][stream], before["digests"][stream]) << stream;
}

// Moving a sheet into another workbook brings its document module along.
TEST(VbaProjectEdit, AddsADocumentModuleFromAnotherProject) {
  const Bytes& source_bin = test_support::CorpusBin("tafia-calamine/tests/vba.xlsm");
  VbaModuleInfo sheet = ReadVbaProject(source_bin).modules[1];
  ASSERT_EQ(sheet.kind, ModuleKind::kDocument);
  Bytes target = test_support::BuildProject(
      {{"ThisWorkbook", ModuleKind::kDocument, "Attribute VB_Name = \"ThisWorkbook\"\r\n", 30}});
  Bytes edited = RewriteVbaProject(
      target, VbaEdit{.add = {{"Sheet7", ModuleKind::kDocument, sheet.source, {}}}});
  nlohmann::json read = test_support::IndependentRead(edited);
  ASSERT_FALSE(read.contains("error")) << read.dump();
  EXPECT_TRUE(HasLine(read, "Document=Sheet7/&H00000000"));
  const nlohmann::json* added = ModuleOf(read, "Sheet7");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ((*added)["type"], 0x22);
  const std::string rest = sheet.source.substr(sheet.source.find("\r\n") + 2);
  EXPECT_EQ((*added)["source"], "Attribute VB_Name = \"Sheet7\"\r\n" + rest);
  EXPECT_EQ(ReadVbaProject(edited).modules[1].kind, ModuleKind::kDocument);
}

TEST(VbaProjectEdit, RefusesEditsItCannotMakeWithAReason) {
  const Bytes& bin = test_support::CorpusBin("BlankSheetTypes.xlsm");
  auto add = [](std::string name) {
    VbaEdit edit;
    edit.add.push_back({std::move(name), ModuleKind::kStandard, "Sub A()\nEnd Sub", {}});
    return edit;
  };
  struct Case {
    const char* name;
    VbaEdit edit;
    Bytes bin;
    const char* reason;
  };
  const Case cases[] = {
      {"removing an unknown module", VbaEdit{.remove = {"Nowhere"}}, bin,
       "no module named 'Nowhere'"},
      {"adding a taken name", add("module1"), bin, "already has a module named 'Module1'"},
      {"renaming onto a taken name", VbaEdit{.rename = {{"Module1", "CLASS1"}}}, bin,
       "already has a module named 'Class1'"},
      {"a name starting with a digit", add("1Module"), bin, "not a valid module name"},
      {"a name with a space", add("My Module"), bin, "not a valid module name"},
      {"an empty name", add(""), bin, "not a valid module name"},
      {"a name of 32 characters", add(std::string(32, 'a')), bin, "not a valid module name"},
      {"a name the code page cannot hold", add("Mod\xE6\x97\xA5"), bin, "cannot store"},
      {"a form without designer data",
       VbaEdit{.add = {{"UserForm2", ModuleKind::kForm, "Sub A()\nEnd Sub", {}}}}, bin,
       "designer data"},
      {"a locked project", VbaEdit{.drop_compiled_caches = true},
       test_support::BuildProject(
           {{"Module1", ModuleKind::kStandard, "Attribute VB_Name = \"Module1\"\r\n", 0}}, 1252,
           false),
       "locked for viewing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RewriteVbaProject(c.bin, c.edit);
      ADD_FAILURE() << "edited without complaint";
    } catch (const VbaProjectError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace corvane::vba
