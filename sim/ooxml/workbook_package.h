// What a workbook read from a package carries beside the model: the package itself, where the
// owned pieces of its workbook part lie, and per sheet the sheet's part and what on the sheet
// reaches into its rows. The model owns sheets, cell kinds, formatting, names, header and
// footer pictures, the VBA project and the protection flags; everything else is written back
// from these parts byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/ooxml/package.h"
#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// Rows (1-based, inclusive) that something other than the cells claims, and what claims them.
struct RowClaim {
  int32_t top;
  int32_t bottom;
  std::string what;  // "merged cells A5:B6"
};

// A formula's reference to rows of a sheet named as at load ("" = the formula's own sheet).
struct RowReference {
  std::string sheet;
  int32_t top;
  int32_t bottom;
  std::string what;  // "the formula in Sheet2!B3"
};

class WorkbookPart;

class SheetPart {
 public:
  std::shared_ptr<const Package> package;
  std::weak_ptr<const WorkbookPart> home;  // the workbook part it was read with
  std::string part_name;
  std::string relationship_type;
  std::string sheet_tag;  // its <sheet .../> start tag in the workbook part, as written
  std::string relationship_id;
  std::string loaded_name;
  std::string loaded_code_name;
  bool loaded_code_name_written = false;  // the part gives a code name of its own
  std::vector<std::string> local_names;   // its sheet-scoped definedName elements, as written
  std::vector<RowClaim> claims;
  std::vector<RowReference> references;  // from this sheet's formulas
  int32_t last_row_element = 0;          // the lowest row the part lists

  // The changes the part must take at the next save: cells cleared, rows deleted.
  std::vector<Rect> cleared;
  int32_t deleted_from = 0;  // rows from here down are gone (0: none)
  bool Changed() const { return !cleared.empty() || deleted_from != 0; }
};

// The names of a workbook part's owned pieces, and what the workbook had when it was read.
class WorkbookPart {
 public:
  std::shared_ptr<const Package> package;
  std::string part_name;  // "xl/workbook.xml"
  std::string vba_part;   // "" when there is no VBA project
  bool macro_enabled = false;
  std::string main_content_type;
  std::vector<std::shared_ptr<SheetPart>> loaded_sheets;  // in the order the file lists them
  std::vector<std::string> workbook_names;  // workbook-scope definedName elements, as written
  std::vector<std::string> workbook_name_formulas;  // and the formula each gives
  std::string styles_part;
  std::string shared_strings_part;
  std::string loaded_code_name;
  // The project as read, to tell at a save whether it changed: one signature per module.
  std::vector<std::string> loaded_project;
  uint16_t code_page = 1252;
  // Each module's source as the project stores it (its Attribute lines first), by lower-case
  // name, so a module the run takes out and puts back keeps its attributes.
  std::map<std::string, std::string> stored_sources;
  // The modules the model took from the project, as read (document modules by their code).
  std::vector<ModuleModel> loaded_modules;
};

}  // namespace corvane::sim::ooxml
