// Reading real and built projects, checked against the independent reader.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "fuzz/vba_project_check.h"
#include "sim/ooxml/vba/project_text.h"
#include "sim/ooxml/vba/vba_binary.h"
#include "vba_test_files.h"

namespace corvane::vba {
namespace {

using test_support::Bytes;

// The kind the PROJECT stream's lines give a module, read here without the library.
std::string ProjectKey(const std::string& project, const std::string& name) {
  std::istringstream lines(project);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '[') break;
    for (std::string key : {"Document", "Module", "Class", "BaseClass"})
      if (line == key + "=" + name || line.rfind(key + "=" + name + "/", 0) == 0) return key;
  }
  return "";
}

const char* KeyOf(ModuleKind kind) {
  switch (kind) {
    case ModuleKind::kStandard:
      return "Module";
    case ModuleKind::kClass:
      return "Class";
    case ModuleKind::kForm:
      return "BaseClass";
    case ModuleKind::kDocument:
      return "Document";
  }
  return "";
}

TEST(VbaProjectRead, ReadsEveryCorpusProjectAsTheIndependentReaderDoes) {
  const auto& projects = test_support::CorpusProjects();
  ASSERT_FALSE(projects.empty()) << "the corpus holds .xlsm workbooks";
  for (const test_support::CorpusProject& project : projects) {
    SCOPED_TRACE(project.workbook);
    VbaProjectInfo info = ReadVbaProject(project.bin);
    nlohmann::json independent = test_support::IndependentRead(project.bin);
    ASSERT_FALSE(independent.contains("error")) << independent.dump();
    EXPECT_EQ(info.code_page, independent["code_page"].get<int>());
    EXPECT_FALSE(info.locked_for_viewing);
    ASSERT_EQ(info.modules.size(), independent["modules"].size());
    std::string project_text = independent["project"];
    for (size_t i = 0; i < info.modules.size(); ++i) {
      const VbaModuleInfo& module = info.modules[i];
      const nlohmann::json& expected = independent["modules"][i];
      SCOPED_TRACE(module.name);
      EXPECT_EQ(module.name, expected["name"].get<std::string>());
      EXPECT_EQ(module.stream_name, expected["stream"].get<std::string>());
      EXPECT_EQ(module.compiled_bytes, expected["compiled_bytes"].get<int64_t>());
      EXPECT_GT(module.compiled_bytes, 0);
      EXPECT_EQ(module.source, expected["source"].get<std::string>());
      EXPECT_EQ(module.source.rfind("Attribute VB_Name = \"" + module.name + "\"", 0), 0u);
      EXPECT_EQ(module.kind == ModuleKind::kStandard, expected["type"].get<int>() == 0x21);
      EXPECT_EQ(ProjectKey(project_text, module.name), KeyOf(module.kind));
      EXPECT_EQ(module.form_frame.empty(), module.kind != ModuleKind::kForm);
    }
  }
}

TEST(VbaProjectRead, TellsEveryKindOfModuleApart) {
  VbaProjectInfo info = ReadVbaProject(test_support::CorpusBin("BlankSheetTypes.xlsm"));
  EXPECT_EQ(info.code_page, 10000);  // saved by Excel for the Mac
  std::vector<std::pair<std::string, ModuleKind>> kinds;
  for (const VbaModuleInfo& module : info.modules) kinds.emplace_back(module.name, module.kind);
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, ModuleKind>>{
                       {"ThisWorkbook", ModuleKind::kDocument},
                       {"Sheet1", ModuleKind::kDocument},
                       {"Chart1", ModuleKind::kDocument},
                       {"Module1", ModuleKind::kStandard},
                       {"UserForm1", ModuleKind::kForm},
                       {"Class1", ModuleKind::kClass}}));
  EXPECT_EQ(info.modules[4].form_frame.rfind(
                "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} UserForm1 \r\n", 0),
            0u);
}

TEST(VbaProjectRead, ReadsTheCodePageIntoUtf8) {
  struct Case {
    uint16_t code_page;
    std::string stored;  // in the code page
    std::string utf8;
  };
  const Case cases[] = {
      {1252, "' Caf\xE9 \x80 5\r\n", "' Caf\xC3\xA9 \xE2\x82\xAC 5\r\n"},
      {1251, "' \xCF\xF0\xE8\xE2\xE5\xF2\r\n",
       "' \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"},
      {932, "' \x93\xFA\x96\x7B\r\n", "' \xE6\x97\xA5\xE6\x9C\xAC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    std::string stored = "Attribute VB_Name = \"Module1\"\r\n" + c.stored;
    Bytes bin =
        test_support::BuildProject({{"Module1", ModuleKind::kStandard, stored, 40}}, c.code_page);
    VbaProjectInfo info = ReadVbaProject(bin);
    EXPECT_EQ(info.code_page, c.code_page);
    ASSERT_EQ(info.modules.size(), 1u);
    EXPECT_EQ(info.modules[0].source, "Attribute VB_Name = \"Module1\"\r\n" + c.utf8);
    EXPECT_EQ(info.modules[0].compiled_bytes, 40);
    EXPECT_EQ(ExportText(info.modules[0], c.code_page), stored);
  }
}

TEST(VbaProjectRead, ReadsTheVisibilityState) {
  // GC= values: MS-OVBA 3.1.6's example project and a corpus workbook, both visible.
  EXPECT_EQ(DecryptProjectData("1517CAF1D6F9D7F9D706"), (std::vector<uint8_t>{0xFF}));
  EXPECT_EQ(DecryptProjectData("1416E9C369926A926A6D"), (std::vector<uint8_t>{0xFF}));
  EXPECT_EQ(DecryptProjectData("1517CAF1D6F9D7F9D7"), std::nullopt) << "cut short";
  EXPECT_EQ(DecryptProjectData("XY17CAF1D6F9D7F9D706"), std::nullopt) << "not hex";

  const std::vector<test_support::BuiltModule> modules = {
      {"Module1", ModuleKind::kStandard, "Attribute VB_Name = \"Module1\"\r\n", 0}};
  EXPECT_FALSE(ReadVbaProject(test_support::BuildProject(modules, 1252, true)).locked_for_viewing);
  EXPECT_TRUE(ReadVbaProject(test_support::BuildProject(modules, 1252, false)).locked_for_viewing);
}

TEST(VbaProjectRead, CodeBodyIsTheCodeWithoutTheLeadingAttributes) {
  struct Case {
    const char* source;
    const char* code;
  };
  const Case cases[] = {
      {"Attribute VB_Name = \"M\"\r\nSub A()\r\nEnd Sub\r\n", "Sub A()\nEnd Sub"},
      {"Attribute VB_Name = \"M\"\nSub A()\nEnd Sub\n", "Sub A()\nEnd Sub"},
      {"Attribute VB_Name = \"M\"\rSub A()\rEnd Sub\r", "Sub A()\nEnd Sub"},
      {"Attribute VB_Name = \"C\"\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n"
       "Sub A()\r\nAttribute A.VB_Description = \"kept\"\r\nEnd Sub\r\n",
       "Option Explicit\nSub A()\nAttribute A.VB_Description = \"kept\"\nEnd Sub"},
      {"Attribute VB_Name = \"Empty\"\r\n", ""},
      {"Sub NoAttributes()\r\n\r\nEnd Sub\r\n\r\n", "Sub NoAttributes()\n\nEnd Sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(CodeBody(c.source), c.code);
  }
}

// Damaged projects end in VbaProjectError with a sentence, never in a crash or another error;
// what can be read can be cleaned without losing code.
TEST(VbaProjectRead, RefusesDamagedProjectsWithAReason) {
  const Bytes& real = test_support::CorpusBin("vba-test.xlsm");
  std::vector<Bytes> damaged;
  for (size_t length : {size_t{0}, size_t{8}, size_t{511}, size_t{512}, size_t{1536},
                        real.size() / 3, real.size() / 2, real.size() - 700})
    damaged.emplace_back(real.begin(), real.begin() + static_cast<ptrdiff_t>(length));
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    Bytes bytes = real;
    for (int flips = 0; flips < 1 + i % 8; ++flips)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    damaged.push_back(std::move(bytes));
  }
  size_t refused = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fuzz::CheckVbaProject(damaged[i]), std::nullopt);
    try {
      ReadVbaProject(damaged[i]);
    } catch (const VbaProjectError&) {
      ++refused;
    }
  }
  EXPECT_GE(refused, 8u) << "at least every cut-short file is refused";
}

}  // namespace
}  // namespace corvane::vba
