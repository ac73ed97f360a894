// The substitute Excel on real workbooks: what it reads from a package, what it refuses, what
// it writes back, each checked on a small package built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/excel.h"
#include "host/excel_constants.h"
#include "package_fixture.h"
#include "sim/ooxml/new_package.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "tests/sim/sim_test_support.h"
#include "tests/support/temp_folder.h"

namespace corvane::sim {
namespace {

using test_support::ErrorOf;
using test_support::FixtureSheet;
using test_support::kRel;
using test_support::PackageFixture;
using test_support::TempFolder;
using test_support::ZipParts;

// Rows 1 to 3 hold values; `extra` is more of the sheet's children after sheetData's rows.
std::string DataRows(const std::string& more_rows = "") {
  return "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" "
         "t=\"inlineStr\"><is><t>x</t></is></c></row>"
         "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
         "<row r=\"3\"><c r=\"A3\"><f>A1+A2</f><v>3</v></c></row>" +
         more_rows + "</sheetData>";
}

const std::string kFormattedBelow = "<row r=\"5000\" customFormat=\"1\" s=\"1\"/>";

host::Workbook Open(Excel& excel, TempFolder& folder, const PackageFixture& fixture,
                    const std::string& name = "Book.xlsx") {
  folder.Write(name, fixture.Bytes());
  return host::Workbook(excel.OpenWorkbook(folder.HostFile(name)));
}

int32_t LastCellRow(const host::Worksheet& sheet) {
  return sheet.Cells().SpecialCells(host::xlCellTypeLastCell).Row();
}

TEST(PackageRead, FormattingBelowTheDataIsWhatTheLastCellSees) {
  struct Case {
    const char* what;
    std::string sheet_body;
    int32_t last_row;
  } cases[] = {
      {"row style", DataRows(kFormattedBelow), 5000},
      {"styled empty cells",
       DataRows("<row r=\"700\"><c r=\"B700\" s=\"1\"/><c r=\"C700\" s=\"1\"/></row>"), 700},
      {"column style only",
       "<cols><col min=\"1\" max=\"3\" width=\"12\" style=\"1\" customWidth=\"1\"/></cols>" +
           DataRows(),
       3},
      {"row height only", DataRows("<row r=\"900\" ht=\"30\" customHeight=\"1\"/>"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Excel excel;
    PackageFixture fixture;
    fixture.Sheet({"Data", c.sheet_body});
    host::Workbook workbook = Open(excel, folder, fixture);
    EXPECT_EQ(LastCellRow(workbook.GetWorksheets().All()[0]), c.last_row);
  }
}

TEST(PackageRead, SheetsNamesAndWorkbookFlags) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  fixture.workbook_pr = "<workbookPr codeName=\"Wb\" backupFile=\"1\"/>";
  fixture.before_sheets = "<workbookProtection lockStructure=\"1\"/>";
  fixture.after_sheets =
      "<definedNames><definedName name=\"Broken\">#REF!$A$1</definedName>"
      "<definedName name=\"Total\">Data!$A$1:$A$3</definedName>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$A$1:$B$3</definedName>"
      "</definedNames>";
  fixture.Sheet({"Data", "<sheetPr codeName=\"DataSheet\"/>" + DataRows()})
      .Sheet({"Hidden", DataRows(), "hidden"})
      .Sheet({"Deep", DataRows(), "veryHidden"});
  // A write reservation comes first in a workbook part.
  fixture.workbook_pr =
      "<fileSharing userName=\"Ann\" reservationPassword=\"CBEB\"/>" + fixture.workbook_pr;
  host::Workbook workbook = Open(excel, folder, fixture);

  auto sheets = workbook.GetSheets().All();
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].CodeName(), "DataSheet");
  EXPECT_EQ(sheets[0].Visibility(), host::xlSheetVisible);
  EXPECT_EQ(sheets[1].Visibility(), host::xlSheetHidden);
  EXPECT_EQ(sheets[2].Visibility(), host::xlSheetVeryHidden);
  auto names = workbook.GetNames().All();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].GetName(), "Broken");
  EXPECT_EQ(names[0].RefersTo(), "=#REF!$A$1");
  EXPECT_EQ(names[1].RefersTo(), "=Data!$A$1:$A$3");
  EXPECT_TRUE(workbook.ProtectStructure());
  EXPECT_TRUE(workbook.WriteReserved());
  EXPECT_FALSE(workbook.HasPassword());

  // backupFile: the save keeps the previous file as Excel's backup.
  workbook.SaveAs(folder.HostFile("Book.xlsx"), "", "");
  EXPECT_TRUE(folder.Has("Backup of Book.xlk"));
  // The empty write password drops the reservation and keeps the user name.
  const std::string saved = ZipParts(folder.Read("Book.xlsx"))["xl/workbook.xml"];
  EXPECT_NE(saved.find("<fileSharing userName=\"Ann\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("localSheetId=\"0\""), std::string::npos);
}

TEST(PackageRead, HeaderAndFooterPicturesNeedTheirDrawing) {
  const std::string vml =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
      "<v:shape id=\"LH\" o:spid=\"_x0000_s1025\"><v:imagedata o:relid=\"rId1\" "
      "o:title=\"logo\"/></v:shape>"
      "<v:shape id=\"CF\"><v:imagedata o:relid=\"rId1\" o:title=\"stamp\"/></v:shape></xml>";
  struct Case {
    const char* what;
    const char* header_footer;
    bool with_drawing;
    std::string left_header, center_footer, right_header;
  } cases[] = {
      {"pictures in two sections",
       "<oddHeader>&amp;L&amp;G&amp;RPage &amp;P</oddHeader><oddFooter>&amp;C&amp;G</oddFooter>",
       true, "logo", "stamp", ""},
      {"an escaped ampersand is no picture", "<oddHeader>&amp;L&amp;&amp;G</oddHeader>", true, "",
       "", ""},
      {"&G without its drawing", "<oddHeader>&amp;L&amp;G</oddHeader>", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Excel excel;
    PackageFixture fixture;
    FixtureSheet sheet{
        "Data", DataRows() + "<headerFooter>" + std::string(c.header_footer) + "</headerFooter>"};
    if (c.with_drawing) {
      sheet.body += "<legacyDrawingHF r:id=\"rIdHF\"/>";
      sheet.rels["rIdHF"] = std::string(kRel) + "/vmlDrawing|../drawings/vmlDrawing1.vml";
      fixture.extra_parts["xl/drawings/vmlDrawing1.vml"] = vml;
    }
    fixture.Sheet(sheet);
    host::Workbook workbook = Open(excel, folder, fixture);
    host::PageSetup setup = workbook.GetSheets().All()[0].GetPageSetup();
    EXPECT_EQ(setup.LeftHeaderPicture().FileName(), c.left_header);
    EXPECT_EQ(setup.CenterFooterPicture().FileName(), c.center_footer);
    EXPECT_EQ(setup.RightHeaderPicture().FileName(), c.right_header);
  }
}

TEST(PackageOpen, RefusesWhatItCannotCarryAndChangesNothing) {
  auto with = [](std::function<void(PackageFixture&)> change) {
    PackageFixture fixture;
    fixture.Sheet({"Data", DataRows()});
    change(fixture);
    return fixture.Bytes();
  };
  const std::string x14 = "application/vnd.ms-excel.";
  const std::string sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  std::string truncated = with([](PackageFixture&) {});
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"an Excel 97-2003 or encrypted workbook",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
       "is an Excel 97-2003 workbook or an encrypted workbook; the substitute Excel opens .xlsx "
       "and .xlsm workbooks only. Nothing was changed."},
      {"Strict Open XML", with([](PackageFixture& f) {
         f.root_office_document_type =
             "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
       }),
       "it is saved as Strict Open XML"},
      {"a binary workbook", with([&](PackageFixture& f) {
         f.workbook_content_type = x14 + "sheet.binary.macroEnabled.main";
       }),
       "it is a binary workbook (.xlsb)"},
      {"a pivot cache", with([&](PackageFixture& f) {
         f.extra_parts["xl/pivotCache/pivotCacheDefinition1.xml"] = "<pivotCacheDefinition/>";
         f.overrides["xl/pivotCache/pivotCacheDefinition1.xml"] = sml + "pivotCacheDefinition+xml";
       }),
       "it holds pivot tables"},
      {"an external link", with([&](PackageFixture& f) {
         f.extra_parts["xl/externalLinks/externalLink1.xml"] = "<externalLink/>";
         f.overrides["xl/externalLinks/externalLink1.xml"] = sml + "externalLink+xml";
       }),
       "it holds links to other workbooks"},
      {"a slicer", with([&](PackageFixture& f) {
         f.extra_parts["xl/slicers/slicer1.xml"] = "<slicers/>";
         f.overrides["xl/slicers/slicer1.xml"] = x14 + "slicer+xml";
       }),
       "it holds slicers"},
      {"a timeline", with([&](PackageFixture& f) {
         f.extra_parts["xl/timelines/timeline1.xml"] = "<timelines/>";
         f.overrides["xl/timelines/timeline1.xml"] = x14 + "timeline+xml";
       }),
       "it holds timelines"},
      {"a data model",
       with([](PackageFixture& f) { f.extra_parts["xl/model/item.data"] = "model"; }),
       "it holds a data model"},
      {"connections", with([&](PackageFixture& f) {
         f.extra_parts["xl/connections.xml"] = "<connections/>";
         f.overrides["xl/connections.xml"] = sml + "connections+xml";
       }),
       "it holds data connections"},
      {"a part name ending in a dot",
       with([](PackageFixture& f) { f.extra_parts["xl/media/image1."] = "x"; }),
       "a part name segment ending in a dot"},
      {"an escaped slash in a part name",
       with([](PackageFixture& f) { f.extra_parts["xl/a%2Fb.xml"] = "x"; }), "an escaped slash"},
      {"a name's sheet index that is not a number", with([](PackageFixture& f) {
         f.after_sheets =
             "<definedNames><definedName name=\"Rate\" localSheetId=\"x\">Data!$A$1"
             "</definedName></definedNames>";
       }),
       "its name 'Rate' belongs to no sheet"},
      {"a name's sheet index past the sheets", with([](PackageFixture& f) {
         f.after_sheets =
             "<definedNames><definedName name=\"Rate\" localSheetId=\"1\">Data!$A$1"
             "</definedName></definedNames>";
       }),
       "its name 'Rate' belongs to no sheet"},
      {"an active sheet that is not a number", with([](PackageFixture& f) {
         f.before_sheets = "<bookViews><workbookView activeTab=\"1e3\"/></bookViews>";
       }),
       "its workbook view's active sheet '1e3' is not a sheet number"},
      {"a damaged ZIP", truncated, "its ZIP container is damaged"},
      {"a ZIP without a workbook", test_support::Zip({{"readme.txt", "hello"}}),
       "a ZIP file without the content-type list of a workbook"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Excel excel;
    folder.Write("Book.xlsx", c.bytes);
    const auto before = folder.Contents();
    const std::string error = ErrorOf([&] { excel.OpenWorkbook(folder.HostFile("Book.xlsx")); });
    EXPECT_EQ(error.rfind("1004 '", 0), 0u) << error;
    EXPECT_NE(error.find("Book.xlsx'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("Nothing was changed."), std::string::npos) << error;
    EXPECT_EQ(error.find("json"), std::string::npos) << error;
    EXPECT_EQ(folder.Contents(), before);
    EXPECT_TRUE(excel.OpenWorkbookNames().empty());
  }
}

// Deletes the rows below the data as the run does: Clear, then Delete, of rows 4 to the end.
std::string ClearBelowData(host::Workbook& workbook) {
  host::Worksheet sheet = workbook.GetWorksheets().All()[0];
  host::Range rows = sheet.GetRange(sheet.Rows().Item(4), sheet.Rows().Item(sheet.Rows().Count()));
  std::string clear = ErrorOf([&] { rows.Clear(); });
  std::string del = ErrorOf([&] { rows.Delete(); });
  return clear.empty() ? del : clear;
}

TEST(PackageRows, NothingReachingInTheRowsBelowTheDataGoAndTheSheetIsRewrittenTrue) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  fixture.Sheet({"Data", "<dimension ref=\"A1:XFD5000\"/>" + DataRows(kFormattedBelow) +
                             "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                             "header=\"0.3\" footer=\"0.3\"/>"});
  fixture.extra_parts["xl/calcChain.xml"] = "<calcChain xmlns=\"" +
                                            std::string(test_support::kMain) +
                                            "\"><c r=\"A3\" i=\"1\"/></calcChain>";
  fixture.workbook_rels.push_back(std::string(kRel) + "/calcChain|calcChain.xml");
  host::Workbook workbook = Open(excel, folder, fixture);
  EXPECT_EQ(ClearBelowData(workbook), "");
  workbook.SaveAs(folder.HostFile("Book.xlsx"));

  auto parts = ZipParts(folder.Read("Book.xlsx"));
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  EXPECT_EQ(sheet.find("r=\"5000\""), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<dimension ref=\"A1:B3\"/>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<pageMargins left=\"0.7\""), std::string::npos);
  EXPECT_EQ(parts.count("xl/calcChain.xml"), 0u);
  EXPECT_EQ(parts["xl/_rels/workbook.xml.rels"].find("calcChain"), std::string::npos);
  EXPECT_EQ(parts["[Content_Types].xml"].find("calcChain"), std::string::npos);
  EXPECT_EQ(parts["xl/styles.xml"], fixture.Parts()["xl/styles.xml"]);
  EXPECT_EQ(ReadWorkbookFile(folder.HostFile("Book.xlsx")).sheets[0].cells.LastFormattedRow(), 0);
}

TEST(PackageRows, WhatReachesIntoTheRowsBelowTheDataKeepsThem) {
  const std::string kDrawingNs =
      "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
  struct Case {
    const char* what;
    std::string body;  // after sheetData
    std::map<std::string, std::string> parts;
    std::map<std::string, std::string> rels;
    std::string names;
    std::string reason;
  } cases[] = {
      {"merged cells",
       "<mergeCells count=\"1\"><mergeCell ref=\"A10:B11\"/></mergeCells>",
       {},
       {},
       "",
       "merged cells A10:B11"},
      {"a conditional format",
       "<conditionalFormatting sqref=\"A1:A20\"><cfRule type=\"expression\" "
       "priority=\"1\"><formula>TRUE</formula></cfRule></conditionalFormatting>",
       {},
       {},
       "",
       "a conditional format A1:A20"},
      {"a data validation",
       "<dataValidations count=\"1\"><dataValidation type=\"whole\" "
       "sqref=\"C30\"/></dataValidations>",
       {},
       {},
       "",
       "a data validation C30"},
      {"a hyperlink",
       "<hyperlinks><hyperlink ref=\"A40\" location=\"Data!A1\"/></hyperlinks>",
       {},
       {},
       "",
       "a hyperlink A40"},
      {"an autofilter", "<autoFilter ref=\"A1:B90\"/>", {}, {}, "", "an autofilter A1:B90"},
      {"a drawing anchored below",
       "<drawing r:id=\"rIdD\"/>",
       {{"xl/drawings/drawing1.xml",
         "<xdr:wsDr xmlns:xdr=\"" + kDrawingNs +
             "\"><xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:row>49</xdr:row></"
             "xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:row>55</xdr:row></xdr:to></"
             "xdr:twoCellAnchor></xdr:wsDr>"}},
       {{"rIdD", std::string(kRel) + "/drawing|../drawings/drawing1.xml"}},
       "",
       "a drawing object anchored at row 50"},
      {"a comment",
       "<legacyDrawing r:id=\"rIdV\"/>",
       {{"xl/comments1.xml",
         "<comments xmlns=\"" + std::string(test_support::kMain) +
             "\"><authors><author>A</author></authors><commentList><comment ref=\"A60\" "
             "authorId=\"0\"><text><t>n</t></text></comment></commentList></comments>"},
        {"xl/drawings/vmlDrawing1.vml",
         "<xml><v:shape><x:ClientData ObjectType=\"Note\"><x:Anchor>1, 15, 58, 2, 3, 15, 62, "
         "16</x:Anchor><x:Row>59</x:Row></x:ClientData></v:shape></xml>"}},
       {{"rIdC", std::string(kRel) + "/comments|../comments1.xml"},
        {"rIdV", std::string(kRel) + "/vmlDrawing|../drawings/vmlDrawing1.vml"}},
       "",
       "comment"},
      {"a table",
       "<tableParts count=\"1\"><tablePart r:id=\"rIdT\"/></tableParts>",
       {{"xl/tables/table1.xml", "<table xmlns=\"" + std::string(test_support::kMain) +
                                     "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:B80\"/>"}},
       {{"rIdT", std::string(kRel) + "/table|../tables/table1.xml"}},
       "",
       "a table A1:B80"},
      {"a print area",
       "",
       {},
       {},
       "<definedNames><definedName name=\"_xlnm.Print_Area\" "
       "localSheetId=\"0\">Data!$A$1:$B$100</definedName></definedNames>",
       "the name _xlnm.Print_Area"},
      {"a workbook name",
       "",
       {},
       {},
       "<definedNames><definedName name=\"Far\">Data!$A$200</definedName></definedNames>",
       "the name Far"},
      {"a formula on another sheet", "", {}, {}, "", "the formula in Other!A1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    Excel excel;
    PackageFixture fixture;
    FixtureSheet data{"Data", DataRows(kFormattedBelow) + c.body};
    data.rels = c.rels;
    fixture.Sheet(data);
    fixture.Sheet({"Other", std::string("<sheetData><row r=\"1\"><c r=\"A1\"><f>") +
                                (c.reason == "the formula in Other!A1" ? "SUM(Data!A1:A300)"
                                                                       : "SUM(Data!A1:A3)") +
                                "</f></c></row></sheetData>"});
    for (const auto& [name, content] : c.parts) fixture.extra_parts[name] = content;
    fixture.after_sheets = c.names;
    host::Workbook workbook = Open(excel, folder, fixture);

    const std::string error = ClearBelowData(workbook);
    EXPECT_EQ(error.rfind("1004 The rows from 4 down on 'Data' cannot be cleared or deleted: ", 0),
              0u)
        << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(LastCellRow(workbook.GetWorksheets().All()[0]), 5000);
    workbook.SaveAs(folder.HostFile("Book.xlsx"));
    EXPECT_EQ(ZipParts(folder.Read("Book.xlsx"))["xl/worksheets/sheet1.xml"],
              fixture.Parts()["xl/worksheets/sheet1.xml"]);
  }
}

TEST(PackageSave, ASaveWithNothingChangedIsTheFileAsRead) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  fixture.Sheet({"Data", DataRows(kFormattedBelow)});
  host::Workbook workbook = Open(excel, folder, fixture);
  workbook.SaveAs(folder.HostFile("Copy.xlsx"));
  EXPECT_EQ(folder.Read("Copy.xlsx"), fixture.Bytes());
}

TEST(PackageSave, DeletedSheetsAndNamesGoWithTheirPartsAndTheRestIsCarried) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  FixtureSheet report{"Report", DataRows() + "<drawing r:id=\"rIdD\"/>"};
  report.rels["rIdD"] = std::string(kRel) + "/drawing|../drawings/drawing1.xml";
  fixture.Sheet({"Data", DataRows()}).Sheet(report);
  fixture.extra_parts["xl/drawings/drawing1.xml"] =
      "<xdr:wsDr "
      "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>";
  fixture.extra_parts["customXml/item1.xml"] = "<data/>";
  fixture.after_sheets =
      "<definedNames><definedName name=\"Keep\">Data!$A$1</definedName>"
      "<definedName name=\"Gone\">Data!$A$2</definedName></definedNames>";
  host::Workbook workbook = Open(excel, folder, fixture);
  workbook.GetSheets().Item("Report").Delete();
  workbook.GetNames().All()[0].Delete();  // "Gone", in Excel's order
  workbook.SaveAs(folder.HostFile("Book.xlsx"));

  auto before = fixture.Parts();
  auto after = ZipParts(folder.Read("Book.xlsx"));
  EXPECT_EQ(after.count("xl/worksheets/sheet2.xml"), 0u);
  EXPECT_EQ(after.count("xl/drawings/drawing1.xml"), 0u);
  EXPECT_EQ(after.count("xl/worksheets/_rels/sheet2.xml.rels"), 0u);
  for (const char* carried :
       {"xl/worksheets/sheet1.xml", "xl/styles.xml", "customXml/item1.xml", "_rels/.rels"})
    EXPECT_EQ(after[carried], before[carried]) << carried;
  const std::string& book = after["xl/workbook.xml"];
  EXPECT_EQ(book.find("Report"), std::string::npos) << book;
  EXPECT_EQ(book.find("Gone"), std::string::npos) << book;
  EXPECT_NE(book.find("<definedName name=\"Keep\">Data!$A$1</definedName>"), std::string::npos)
      << book;
  EXPECT_EQ(after["[Content_Types].xml"].find("sheet2.xml"), std::string::npos);
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

// A macro-enabled workbook whose modules carry compiled caches.
std::string MacroWorkbook() {
  WorkbookModel model;
  SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  sheet.cells.Set(1, 1, CellValue::Number(1));
  model.sheets.push_back(std::move(sheet));
  model.modules.push_back(ModuleModel{"Module1", kStandardModule, "Sub A()\nEnd Sub", 4096});
  model.modules.push_back(ModuleModel{"Class1", kClassModule, "Public V As Long", 2048});
  return ooxml::NewPackageWorkbook(model, true);
}

TEST(PackageVba, ACleanedModuleIsStoredAsItsSourceAndTheOthersKeepTheirCaches) {
  TempFolder folder;
  Excel excel;
  folder.Write("Book.xlsm", MacroWorkbook());
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book.xlsm")));
  host::VBComponents components = workbook.GetVBProject().GetVBComponents();
  host::VBComponent module = components.Item("Module1");
  module.Export(folder.HostFile("Module1.txt"));
  components.Remove(module);
  components.Import(folder.HostFile("Module1.txt"));
  workbook.SaveAs(folder.HostFile("Book.xlsm"));

  WorkbookModel saved = ReadWorkbookFile(folder.HostFile("Book.xlsm"));
  ASSERT_EQ(saved.modules.size(), 2u);
  for (const ModuleModel& m : saved.modules) {
    SCOPED_TRACE(m.name);
    if (m.name == "Module1") {
      EXPECT_EQ(m.code, "Sub A()\nEnd Sub");
      EXPECT_EQ(m.compiled_bytes, 0);
    } else {
      EXPECT_EQ(m.name, "Class1");
      EXPECT_EQ(m.code, "Public V As Long");
      EXPECT_EQ(m.compiled_bytes, 2048);
    }
  }
  EXPECT_EQ(saved.sheets[0].code_name, "Sheet1");
}

TEST(PackageVba, AMacroFreeWorkbookTakesNoCode) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  fixture.Sheet({"Data", DataRows()});
  host::Workbook workbook = Open(excel, folder, fixture);
  folder.Write("Module1.txt", "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n");
  workbook.GetVBProject().GetVBComponents().Import(folder.HostFile("Module1.txt"));
  const std::string error = ErrorOf([&] { workbook.SaveAs(folder.HostFile("Book.xlsx")); });
  EXPECT_NE(
      error.find(
          "1004 This workbook holds VBA code, which a macro-free workbook (.xlsx) cannot keep."),
      std::string::npos)
      << error;
  EXPECT_EQ(folder.Read("Book.xlsx"), fixture.Bytes());
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

// What openpyxl reads from a saved workbook: each sheet's title and state, then the names.
std::string OpenpyxlSays(const std::filesystem::path& file) {
  const std::string command =
      "/usr/bin/python3 -c \"import openpyxl,sys,warnings; warnings.simplefilter('ignore'); "
      "wb=openpyxl.load_workbook(sys.argv[1]); "
      "print(' '.join(s.title+':'+s.sheet_state for s in wb.worksheets), "
      "sorted(n.name for n in wb.defined_names.definedName))\" '" +
      file.string() + "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The run's skeleton: a new placeholder sheet, every other sheet and name gone, saved under a
// new name; then the sheets of the first save moved back in. openpyxl reads each file.
TEST(PackageSave, TheSkeletonAndTheRebuiltWorkbookReadBackInAnIndependentReader) {
  TempFolder folder;
  Excel excel;
  PackageFixture fixture;
  fixture.after_sheets =
      "<definedNames><definedName name=\"Total\">Data!$A$1</definedName></definedNames>";
  fixture.Sheet({"Data", DataRows()}).Sheet({"Notes", DataRows(), "hidden"});
  host::Workbook workbook = Open(excel, folder, fixture);
  host::Application app = test_support::App(excel);
  host::Worksheet placeholder = app.GetWorksheets().Add();
  const std::string placeholder_name = placeholder.Name();
  for (host::Sheet sheet : workbook.GetSheets().All())
    if (sheet.Name() != placeholder_name) sheet.Delete();
  for (host::Name name : workbook.GetNames().All()) name.Delete();
  workbook.SaveAs(folder.HostFile("xlDummy"));
  EXPECT_EQ(OpenpyxlSays(folder.Native("xlDummy.xlsx")), placeholder_name + ":visible []\n");

  host::Workbook source = app.GetWorkbooks().Open(folder.HostFile("Book.xlsx"));
  source.GetSheets().MoveBefore(workbook.GetSheets().Item(1));
  workbook.GetSheets().Item(placeholder_name).Delete();
  workbook.SaveAs(folder.HostFile("Rebuilt.xlsx"));
  EXPECT_EQ(OpenpyxlSays(folder.Native("Rebuilt.xlsx")), "Data:visible Notes:hidden ['Total']\n");
  auto before = fixture.Parts();
  auto after = ZipParts(folder.Read("Rebuilt.xlsx"));
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/styles.xml"})
    EXPECT_EQ(after[part], before[part]) << part;
}

}  // namespace
}  // namespace corvane::sim
