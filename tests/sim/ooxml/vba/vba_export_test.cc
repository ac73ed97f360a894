// The files Export writes and Import reads.
#include <gtest/gtest.h>

#include <string>

#include "sim/ooxml/vba/vba_binary.h"
#include "vba_test_files.h"

namespace corvane::vba {
namespace {

using test_support::Bytes;

const VbaModuleInfo& Module(const VbaProjectInfo& info, const std::string& name) {
  for (const VbaModuleInfo& module : info.modules)
    if (module.name == name) return module;
  throw std::runtime_error("no module " + name);
}

// The layout of Excel's exported .bas, .cls and .frm files (the header, then the attributes an
// export keeps, then the code), on a project saved by Excel for the Mac with "\n" line breaks.
TEST(VbaExport, WritesTheFileExcelWritesForEachKind) {
  const Bytes& bin = test_support::CorpusBin("BlankSheetTypes.xlsm");
  VbaProjectInfo info = ReadVbaProject(bin);
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"Module1",
       "Attribute VB_Name = \"Module1\"\r\n'Module1\r\nFunction Add(x As Integer, y As Integer) "
       "As Integer\r\n    Add = x + y\r\nEnd Function\r\n"},
      {"Class1",
       "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
       "Attribute VB_Name = \"Class1\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
       "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
       "Attribute VB_Exposed = False\r\n'Class Module\r\nPrivate x As Integer\r\n\r\n"
       "Private Sub Class_Initialize()\r\n    x = x + 1\r\nEnd Sub\r\n\r\n"
       "Private Sub Class_Terminate()\r\n    x = x - 1\r\nEnd Sub\r\n"},
      {"Sheet1",
       "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
       "Attribute VB_Name = \"Sheet1\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
       "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\n"
       "Attribute VB_Exposed = True\r\n"},
      {"UserForm1",
       "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} UserForm1 \r\n"
       "   Caption         =   \"UserForm1\"\r\n   ClientHeight    =   5060\r\n"
       "   ClientLeft      =   0\r\n   ClientTop       =   -440\r\n   ClientWidth     =   7060\r\n"
       "   OleObjectBlob   =   \"UserForm1.frx\":0000\r\n"
       "   StartUpPosition =   1  'CenterOwner\r\n   TypeInfoVer     =   14\r\nEnd\r\n"
       "Attribute VB_Name = \"UserForm1\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
       "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\n"
       "Attribute VB_Exposed = False\r\nPrivate Sub ListBox1_Click()\r\n\r\nEnd Sub\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExportText(Module(info, c.name), info.code_page), c.text);
  }
}

TEST(VbaExport, ReadsExportedFilesAsImportDoes) {
  const std::string class_base =
      "Attribute VB_Base = \"0{FCFB3D2A-A0FA-1068-A738-08002B3371B5}\"\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::string module_name;
    ModuleKind kind;
    std::string source;
  };
  const Case cases[] = {
      {"a standard module", "Attribute VB_Name = \"Tools\"\r\nSub A()\r\nEnd Sub\r\n", "Tools",
       ModuleKind::kStandard, "Attribute VB_Name = \"Tools\"\r\nSub A()\r\nEnd Sub\r\n"},
      {"a standard module with \\n breaks", "Attribute VB_Name = \"Tools\"\nSub A()\nEnd Sub",
       "Tools", ModuleKind::kStandard, "Attribute VB_Name = \"Tools\"\r\nSub A()\r\nEnd Sub\r\n"},
      {"a file without a name", "Sub A()\r\nEnd Sub\r\n", "", ModuleKind::kStandard,
       "Sub A()\r\nEnd Sub\r\n"},
      {"a class module",
       "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
       "Attribute VB_Name = \"Shape\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
       "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = False\r\n"
       "Attribute VB_Exposed = False\r\nPublic Area As Double\r\n",
       "Shape", ModuleKind::kClass,
       "Attribute VB_Name = \"Shape\"\r\n" + class_base +
           "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
           "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n"
           "Attribute VB_TemplateDerived = False\r\nAttribute VB_Customizable = False\r\n"
           "Public Area As Double\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VbaNewModule module = ParseExportedModule(c.text, 1252);
    EXPECT_EQ(module.name, c.module_name);
    EXPECT_EQ(module.kind, c.kind);
    EXPECT_EQ(module.source, c.source);
    EXPECT_TRUE(module.form_designer.empty());
  }
}

TEST(VbaExport, ImportsAFormOnlyWithItsOwnDesignerData) {
  const Bytes& bin = test_support::CorpusBin("vba-test.xlsm");
  VbaProjectInfo info = ReadVbaProject(bin);
  const VbaModuleInfo& form = Module(info, "AutoComp");
  std::string text = ExportText(form, info.code_page);
  Bytes own = ExportFormDesigner(bin, "AutoComp");
  Bytes other = ExportFormDesigner(bin, "EditNoncomps");

  EXPECT_EQ(FormCompanionFileName(text, info.code_page), "AutoComp.frx");
  EXPECT_EQ(FormCompanionFileName("Attribute VB_Name = \"Module1\"\r\n", 1252), "");
  VbaNewModule imported = ParseExportedModule(text, info.code_page, own);
  EXPECT_EQ(imported.name, "AutoComp");
  EXPECT_EQ(imported.kind, ModuleKind::kForm);
  EXPECT_EQ(imported.source, form.source) << "VB_Base and the rest come back from the .frx";
  EXPECT_EQ(imported.form_designer, own);

  Bytes damaged = own;
  damaged.resize(damaged.size() / 2);
  struct Case {
    const char* name;
    Bytes companion;
    const char* reason;
  };
  const Case cases[] = {
      {"no companion", {}, "designer data (.frx) is missing"},
      {"another form's companion", other, "belongs to the form 'EditNoncomps'"},
      {"a damaged companion", damaged, "designer data (.frx) is missing, damaged"},
      {"a compound file that is no companion", bin, "was not exported by this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseExportedModule(text, info.code_page, c.companion);
      ADD_FAILURE() << "imported without complaint";
    } catch (const VbaProjectError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(ExportFormDesigner(bin, "Calculations"), VbaProjectError) << "not a form";
  EXPECT_THROW(ExportFormDesigner(bin, "Nowhere"), VbaProjectError);
}

TEST(VbaExport, RefusesTextTheCodePageCannotHold) {
  VbaModuleInfo module;
  module.name = "Module1";
  module.source = "Attribute VB_Name = \"Module1\"\r\n' \xE6\x97\xA5\r\n";
  EXPECT_THROW(ExportText(module, 1252), VbaProjectError);
  EXPECT_EQ(ExportText(module, 932), "Attribute VB_Name = \"Module1\"\r\n' \x93\xFA\r\n");
}

}  // namespace
}  // namespace corvane::vba
