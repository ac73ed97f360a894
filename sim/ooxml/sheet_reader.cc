#include "sim/ooxml/sheet_reader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "sim/cell_address.h"
#include "sim/ooxml/references.h"
#include "sim/ooxml/xml_scan.h"

namespace corvane::sim::ooxml {
namespace {

constexpr std::string_view kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

int32_t ParseInt(std::string_view text) {
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

class SharedStringsReader : public XmlHandler {
 public:
  explicit SharedStringsReader(std::vector<std::string>& out) : out_(out) {}
  void Start(const XmlElement& e) override {
    if (e.depth == 1 && e.local == "si") out_.emplace_back();
    if (e.local == "rPh") in_phonetic_ = true;
    in_text_ = e.local == "t" && !in_phonetic_ && !out_.empty();
  }
  void End(std::string_view, std::string_view local, std::size_t, int) override {
    if (local == "rPh") in_phonetic_ = false;
    in_text_ = false;
  }
  bool WantText() const override { return in_text_; }
  void Text(std::string_view text) override { out_.back() += text; }

 private:
  std::vector<std::string>& out_;
  bool in_phonetic_ = false;
  bool in_text_ = false;
};

class SheetReader : public XmlHandler {
 public:
  SheetReader(const std::vector<std::string>& shared_strings, SheetModel& sheet, SheetPart& part)
      : strings_(shared_strings), sheet_(sheet), part_(part) {}

  void Start(const XmlElement& e) override {
    text_.clear();
    capture_ = false;
    if (e.depth == 1) {
      section_ = std::string(e.local);
      StartSection(e);
      return;
    }
    if (section_ == "sheetData") {
      StartInData(e);
      return;
    }
    if (section_ == "mergeCells" && e.local == "mergeCell")
      Claim(e.Attribute("ref"), "merged cells");
    if (section_ == "dataValidations" && e.local == "dataValidation")
      Claim(e.Attribute("sqref"), "a data validation");
    if (section_ == "hyperlinks" && e.local == "hyperlink")
      Claim(e.Attribute("ref"), "a hyperlink");
    if (section_ == "protectedRanges" && e.local == "protectedRange")
      Claim(e.Attribute("sqref"), "a protected range");
    if (section_ == "autoFilter" && e.local == "sortState") Claim(e.Attribute("ref"), "a sort");
    if (section_ == "tableParts" && e.local == "tablePart")
      if (const std::string* id = e.Attribute("id", kRelNs)) table_ids_.push_back(*id);
    if (section_ == "rowBreaks" && e.local == "brk") {
      if (const std::string* id = e.Attribute("id")) {
        int32_t row = ParseInt(*id);
        part_.claims.push_back(RowClaim{row, row + 1, "a page break below row " + *id});
      }
    }
    if (section_ == "headerFooter" && (e.local == "oddHeader" || e.local == "oddFooter")) {
      header_slot_ = e.local == "oddHeader" ? 0 : 3;
      capture_ = true;
    }
    if (section_ == "extLst") {
      if (e.local == "sqref") capture_ = true;
      if (const std::string* sqref = e.Attribute("sqref"))
        Claim(sqref, "a conditional format or data validation of a newer Excel");
    }
  }

  void End(std::string_view, std::string_view local, std::size_t, int depth) override {
    if (depth == 1) section_.clear();
    if (section_ == "sheetData") EndInData(local);
    if (section_ == "headerFooter" && capture_) HeaderText(text_);
    if (section_ == "extLst" && local == "sqref" && capture_)
      Claim(&text_, "a conditional format or data validation of a newer Excel");
    capture_ = false;
    text_.clear();
  }

  bool WantText() const override { return capture_; }
  void Text(std::string_view text) override { text_ += text; }

 private:
  void StartSection(const XmlElement& e) {
    const std::string_view local = e.local;
    if (local == "sheetPr") {
      if (const std::string* code = e.Attribute("codeName")) {
        sheet_.code_name = *code;
        part_.loaded_code_name_written = true;
      }
    } else if (local == "conditionalFormatting") {
      Claim(e.Attribute("sqref"), "a conditional format");
    } else if (local == "autoFilter") {
      Claim(e.Attribute("ref"), "an autofilter");
    } else if (local == "sortState") {
      Claim(e.Attribute("ref"), "a sort");
    } else if (local == "drawing") {
      drawing_id_ = Id(e);
    } else if (local == "legacyDrawing") {
      legacy_id_ = Id(e);
    } else if (local == "legacyDrawingHF") {
      header_drawing_id_ = Id(e);
    } else if (local == "dimension" || local == "sheetData") {
    }
  }

  static std::string Id(const XmlElement& e) {
    const std::string* id = e.Attribute("id", kRelNs);
    return id ? *id : "";
  }

 public:
  std::string drawing_id_, legacy_id_, header_drawing_id_;
  std::vector<std::string> table_ids_;
  std::array<bool, 6> header_pictures_{};

 private:
  void StartInData(const XmlElement& e) {
    if (e.depth == 2 && e.local == "row") {
      const std::string* r = e.Attribute("r");
      row_ = r ? ParseInt(*r) : row_ + 1;
      column_ = 0;
      part_.last_row_element = std::max(part_.last_row_element, row_);
      const std::string* custom = e.Attribute("customFormat");
      if (custom && (*custom == "1" || *custom == "true"))
        sheet_.cells.AddFormat(Rect{row_, 1, row_, kMaxColumns});
      return;
    }
    if (e.depth == 3 && e.local == "c") {
      in_cell_ = true;
      has_value_ = has_formula_ = false;
      value_.clear();
      formula_.clear();
      inline_.clear();
      shared_ref_.clear();
      const std::string* r = e.Attribute("r");
      if (r) {
        if (auto cell = CellOf(*r)) {
          row_ = cell->first;
          column_ = cell->second;
        }
      } else {
        ++column_;
      }
      const std::string* t = e.Attribute("t");
      type_ = t ? *t : "n";
      return;
    }
    if (!in_cell_) return;
    if (e.depth == 4 && e.local == "f") {
      has_formula_ = true;
      capture_ = true;
      if (const std::string* ref = e.Attribute("ref")) shared_ref_ = *ref;
      for (const char* attribute : {"r1", "r2"})
        if (const std::string* extra = e.Attribute(attribute)) Reference(*extra);
    } else if (e.depth == 4 && e.local == "v") {
      has_value_ = true;
      capture_ = true;
    } else if (e.depth >= 5 && e.local == "t") {
      in_inline_text_ = true;
      capture_ = true;
    } else if (e.local == "rPh") {
      in_phonetic_ = true;
    }
  }

  void EndInData(std::string_view local) {
    if (local == "f" && capture_) formula_ = text_;
    if (local == "v" && capture_) value_ = text_;
    if (local == "t" && in_inline_text_ && !in_phonetic_) inline_ += text_;
    if (local == "t") in_inline_text_ = false;
    if (local == "rPh") in_phonetic_ = false;
    if (local == "c" && in_cell_) EndCell();
  }

  void EndCell() {
    in_cell_ = false;
    if (row_ <= 0 || column_ <= 0) return;
    if (has_formula_) {
      sheet_.cells.Set(row_, column_, CellValue::Formula("=" + formula_));
      FormulaReferences();
      return;
    }
    if (type_ == "inlineStr") {
      sheet_.cells.Set(row_, column_, CellValue::Text(inline_));
      return;
    }
    if (!has_value_) {
      sheet_.cells.AddFormat(Rect{row_, column_, row_, column_});
      return;
    }
    if (type_ == "s") {
      std::size_t index = static_cast<std::size_t>(std::max(0, ParseInt(value_)));
      sheet_.cells.Set(row_, column_,
                       CellValue::Text(index < strings_.size() ? strings_[index] : ""));
    } else if (type_ == "str" || type_ == "d") {
      sheet_.cells.Set(row_, column_, CellValue::Text(value_));
    } else if (type_ == "b") {
      sheet_.cells.Set(row_, column_, CellValue::Logical(value_ != "0" && value_ != "false"));
    } else if (type_ == "e") {
      sheet_.cells.Set(row_, column_, CellValue::Error(value_));
    } else {
      sheet_.cells.Set(row_, column_, CellValue::Number(std::strtod(value_.c_str(), nullptr)));
    }
  }

  void FormulaReferences() {
    int32_t extend = 0;
    if (!shared_ref_.empty()) {
      for (const RowSpan& span : RowsOfRangeList(shared_ref_))
        extend = std::max(extend, span.bottom - row_);
    }
    const std::string where = "the formula in " + sheet_.name + "!" + CellAddress(row_, column_);
    for (const RowSpan& span : RowsReferenced(formula_))
      part_.references.push_back(RowReference{span.sheet, span.top, span.bottom + extend, where});
  }

  void Reference(const std::string& text) {
    for (const RowSpan& span : RowsReferenced(text))
      part_.references.push_back(
          RowReference{span.sheet, span.top, span.bottom, "a data table in " + sheet_.name});
  }

  void Claim(const std::string* list, const std::string& what) {
    if (!list) return;
    for (const RowSpan& span : RowsOfRangeList(*list))
      part_.claims.push_back(RowClaim{span.top, span.bottom, what + " " + *list});
  }

  // "&G" in a section of the header or footer: a picture there ("&&" is an ampersand).
  void HeaderText(const std::string& text) {
    int section = 1;  // text before any &L, &C or &R is centred
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      char code = text[i + 1];
      if (code == '&') {
        ++i;
        continue;
      }
      if (code == 'L') section = 0;
      if (code == 'C') section = 1;
      if (code == 'R') section = 2;
      if (code == 'G') header_pictures_[static_cast<std::size_t>(header_slot_ + section)] = true;
      ++i;
    }
  }

  const std::vector<std::string>& strings_;
  SheetModel& sheet_;
  SheetPart& part_;
  std::string section_;
  std::string text_;
  bool capture_ = false;
  int header_slot_ = 0;
  int32_t row_ = 0;
  int32_t column_ = 0;
  bool in_cell_ = false;
  bool has_value_ = false;
  bool has_formula_ = false;
  bool in_inline_text_ = false;
  bool in_phonetic_ = false;
  std::string type_, value_, formula_, inline_, shared_ref_;
};

// Anchors of a drawing part: the rows each object spans (rows in the file count from 0).
class DrawingReader : public XmlHandler {
 public:
  explicit DrawingReader(std::vector<RowClaim>& claims) : claims_(claims) {}
  void Start(const XmlElement& e) override {
    if (e.depth == 1) {
      from_ = to_ = -1;
      if (e.local == "absoluteAnchor")
        claims_.push_back(RowClaim{1, kMaxRows, "a drawing placed at a fixed position"});
    }
    if (e.local == "from" || e.local == "to") corner_ = std::string(e.local);
    capture_ = e.local == "row" && e.ns == kDrawingNs && !corner_.empty();
    text_.clear();
  }
  void End(std::string_view, std::string_view local, std::size_t, int depth) override {
    if (capture_ && local == "row") (corner_ == "from" ? from_ : to_) = ParseInt(text_);
    if (local == "from" || local == "to") corner_.clear();
    capture_ = false;
    if (depth == 1 && from_ >= 0)
      claims_.push_back(RowClaim{from_ + 1, std::max(from_, to_) + 1,
                                 "a drawing object anchored at row " + std::to_string(from_ + 1)});
  }
  bool WantText() const override { return capture_; }
  void Text(std::string_view text) override { text_ += text; }

 private:
  std::vector<RowClaim>& claims_;
  std::string corner_, text_;
  bool capture_ = false;
  int32_t from_ = -1, to_ = -1;
};

class RefAttributeReader : public XmlHandler {
 public:
  RefAttributeReader(std::vector<RowClaim>& claims, std::string what)
      : claims_(claims), what_(std::move(what)) {}
  void Start(const XmlElement& e) override {
    if (e.depth > 2) return;
    if (const std::string* ref = e.Attribute("ref"))
      for (const RowSpan& span : RowsOfRangeList(*ref))
        claims_.push_back(RowClaim{span.top, span.bottom, what_ + " " + *ref});
  }

 private:
  std::vector<RowClaim>& claims_;
  std::string what_;
};

// Legacy (VML) drawings are often not well-formed XML: their anchors are read as text.
void ReadVmlAnchors(const std::string& vml, std::vector<RowClaim>& claims) {
  for (std::size_t at = vml.find("<x:Anchor>"); at != std::string::npos;
       at = vml.find("<x:Anchor>", at + 1)) {
    std::size_t end = vml.find('<', at + 10);
    std::string text = vml.substr(at + 10, end == std::string::npos ? 0 : end - at - 10);
    std::vector<int32_t> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      std::size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i) numbers.push_back(ParseInt(std::string_view(text).substr(i, j - i)));
      i = j;
    }
    if (numbers.size() >= 8)
      claims.push_back(
          RowClaim{numbers[2] + 1, std::max(numbers[2], numbers[6]) + 1,
                   "a comment or control anchored at row " + std::to_string(numbers[2] + 1)});
  }
}

std::string VmlPictureTitle(const std::string& vml, const char* shape_id) {
  std::string key = std::string("id=\"") + shape_id + "\"";
  std::size_t at = vml.find(key);
  if (at == std::string::npos) return "";
  std::size_t end = vml.find("</v:shape>", at);
  std::size_t title = vml.find("o:title=\"", at);
  if (title == std::string::npos || (end != std::string::npos && title > end)) return "";
  title += 9;
  return vml.substr(title, vml.find('"', title) - title);
}

void ScanPart(const Package& package, const std::string& part, XmlHandler& handler) {
  try {
    ScanXml(package.Text(part), handler);
  } catch (const XmlError& error) {
    throw PackageRefusal("its part '" + part + "' is damaged (" + error.what() + ")");
  }
}

}  // namespace

std::vector<std::string> ReadSharedStrings(const std::string& xml) {
  std::vector<std::string> out;
  SharedStringsReader reader(out);
  ScanXml(xml, reader);
  return out;
}

void ReadSheetPart(const std::vector<std::string>& shared_strings, SheetModel& sheet,
                   SheetPart& part) {
  const Package& package = *part.package;
  SheetReader reader(shared_strings, sheet, part);
  ScanPart(package, part.part_name, reader);
  part.loaded_code_name = sheet.code_name;

  const auto& relationships = package.RelationshipsOf(part.part_name);
  auto target_of = [&](const std::string& id) -> std::string {
    for (const Relationship& r : relationships)
      if (r.id == id && !r.external) return r.target_part;
    return "";
  };
  if (std::string drawing = target_of(reader.drawing_id_); !drawing.empty()) {
    DrawingReader anchors(part.claims);
    ScanPart(package, drawing, anchors);
  }
  if (std::string legacy = target_of(reader.legacy_id_); !legacy.empty())
    ReadVmlAnchors(package.Text(legacy), part.claims);
  for (const std::string& id : reader.table_ids_)
    if (std::string table = target_of(id); !table.empty()) {
      RefAttributeReader refs(part.claims, "a table");
      ScanPart(package, table, refs);
    }
  for (const Relationship& r : relationships) {
    const std::string tail = TypeTail(r.type);
    if (r.external || (tail != "comments" && tail != "threadedComment")) continue;
    RefAttributeReader refs(part.claims, "a comment at");
    ScanPart(package, r.target_part, refs);
  }
  if (std::string header = target_of(reader.header_drawing_id_); !header.empty()) {
    static constexpr const char* kShapeIds[6] = {"LH", "CH", "RH", "LF", "CF", "RF"};
    const std::string& vml = package.Text(header);
    for (std::size_t slot = 0; slot < 6; ++slot) {
      if (!reader.header_pictures_[slot]) continue;
      std::string title = VmlPictureTitle(vml, kShapeIds[slot]);
      sheet.page_setup.pictures[slot] = title.empty() ? header : title;
    }
  }
}

}  // namespace corvane::sim::ooxml
