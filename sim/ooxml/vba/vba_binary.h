// Reading and editing a workbook's VBA project as Excel stores it in xl/vbaProject.bin: a
// compound file (MS-CFB) holding the PROJECT stream, the VBA storage (dir, _VBA_PROJECT and one
// stream per module) and a designer storage per user form (MS-OVBA).
//
// Every function here works on bytes and owns nothing; text in and out is UTF-8 except where a
// function says it speaks the project's code page. Every failure, a hostile or damaged file
// included, throws VbaProjectError with a sentence a user can act on; nothing here aborts.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::vba {

// The one failure type of this library; what() is a whole sentence without internals.
class VbaProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kind of a module: MODULETYPE tells procedural modules from the rest; the PROJECT stream's
// Document=, Class= and BaseClass= lines tell document modules, class modules and user forms.
enum class ModuleKind { kStandard, kClass, kForm, kDocument };

struct VbaModuleInfo {
  std::string name;  // the module's name (UTF-8), as the editor shows it
  ModuleKind kind = ModuleKind::kStandard;
  std::string stream_name;  // its stream in the VBA storage (and its designer storage, for a form)
  // The source as VBA stores it, decoded from the project's code page to UTF-8: the Attribute
  // lines first (Attribute VB_Name = "..." and so on), line breaks as stored ("\r\n" from Excel
  // for Windows, "\n" or "\r" from Excel for the Mac). What this library writes uses "\r\n".
  std::string source;
  int64_t compiled_bytes = 0;  // the compiled cache: the stream's bytes before MODULEOFFSET
  // A user form only: the designer's frame description (the "VERSION 5.00", "Begin {...} Name",
  // ..., "End" lines that head an exported form), UTF-8, lines ended by "\r\n". Empty otherwise.
  std::string form_frame;
};

struct VbaProjectInfo {
  uint16_t code_page = 1252;           // PROJECTCODEPAGE: the encoding of the source and of names
  bool locked_for_viewing = false;     // the PROJECT stream's GC= (visibility state) says hidden
  std::vector<VbaModuleInfo> modules;  // in the dir stream's order
};

// Reads every module and the protection state. Throws VbaProjectError when the bytes are not a
// compound file, are damaged (truncated, looping or out-of-range sector chains, sizes beyond the
// file) or do not hold a VBA project.
VbaProjectInfo ReadVbaProject(std::span<const uint8_t> bin);

// The code of a module without its leading Attribute lines, lines joined by "\n", no final
// line break: what the substitute Excel's module model calls the code.
std::string CodeBody(std::string_view source);

// A module to add to a project.
struct VbaNewModule {
  std::string name;  // UTF-8; at most 31 characters, a letter first, then letters, digits or _
  ModuleKind kind = ModuleKind::kStandard;
  // The source as VBA stores it (see VbaModuleInfo::source); any line breaks are accepted and
  // stored as "\r\n". An Attribute VB_Name first line is set to `name`, or added when missing.
  std::string source;
  // A user form only: the companion bytes ExportFormDesigner wrote for this form. A form whose
  // designer data is missing or was not written by ExportFormDesigner cannot be added.
  std::vector<uint8_t> form_designer = {};
};

struct VbaRename {
  std::string from;  // an existing module's name (case-insensitive)
  std::string to;    // the new name, same rules as VbaNewModule::name
};

// One edit of a project, applied in this order: renames, removals, additions, cache dropping.
struct VbaEdit {
  std::vector<VbaRename> rename = {};
  std::vector<std::string> remove = {};  // names of existing modules (case-insensitive)
  std::vector<VbaNewModule> add = {};    // appended after the kept modules, in this order
  // Rewrites every kept module without its compiled cache (MODULEOFFSET 0), as cleaning does.
  bool drop_compiled_caches = false;
};

// The project with the edit applied, as a new compound file. Added modules (and, with
// drop_compiled_caches, kept ones) are stored as compressed source at MODULEOFFSET 0;
// _VBA_PROJECT is reset to the version-independent header so that Excel recompiles on open; the
// __SRP_ streams (performance caches) are dropped; the dir stream, the PROJECT stream (module
// lines and [Workspace]) and PROJECTwm follow the modules; a removed form's designer storage goes,
// an added form's comes back from its companion bytes. Every other stream and storage is carried
// byte for byte. Throws VbaProjectError for a damaged original, a locked project, a name that
// is unknown, taken or not a valid module name, or a form without its designer data.
// (A digital signature of the project is the package's vbaProjectSignature part: the caller
// drops it when the project changes.)
std::vector<uint8_t> RewriteVbaProject(std::span<const uint8_t> original, const VbaEdit& edit);

// The file VBA's Export writes for a module, in the project's code page with "\r\n" line
// breaks: a standard module is its stored Attribute lines and code; a class module (and a
// document module) gets the "VERSION 1.0 CLASS" / BEGIN / MultiUse / END header; a user form
// its frame description. The export omits the stored attributes Export omits (VB_Base,
// VB_TemplateDerived, VB_Customizable). Throws VbaProjectError for text the code page cannot
// hold.
std::string ExportText(const VbaModuleInfo& module, uint16_t code_page);

// The companion (.frx) bytes of a user form: its whole designer storage, exactly, packed as a
// small compound file of its own, with what the form's stored source needs to be restored.
// Throws VbaProjectError when `bin` has no form of that name.
std::vector<uint8_t> ExportFormDesigner(std::span<const uint8_t> bin, std::string_view form_name);

// The companion file an exported form's text names in its OleObjectBlob line ("UserForm1.frx"),
// which Import reads from the folder of the exported file; empty when the text names none.
std::string FormCompanionFileName(std::string_view text, uint16_t code_page);

// Reads an exported file (bytes in `code_page`) back into a module to add, as VBA's Import
// does: the header tells the kind ("VERSION 1.0 CLASS": class module; "VERSION 5.00" with a
// Begin {C62A69F0-16DC-11CE-9E98-00AA00704CBD} block: user form; none: standard module), the
// name comes from Attribute VB_Name (empty when the file has none: the caller names it), and
// the source becomes what VBA stores. A form needs `form_designer` (the companion bytes); the
// call throws VbaProjectError when they are missing, damaged or belong to another form.
VbaNewModule ParseExportedModule(std::string_view text, uint16_t code_page,
                                 std::span<const uint8_t> form_designer = {});

}  // namespace corvane::vba
