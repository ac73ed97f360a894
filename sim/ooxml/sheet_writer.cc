#include "sim/ooxml/sheet_writer.h"

#include <cstdio>

#include "sim/cell_address.h"
#include "sim/ooxml/references.h"
#include "sim/ooxml/xml_scan.h"

namespace corvane::sim::ooxml {
namespace {

struct Splice {
  std::size_t begin, end;
  std::string text;
};

std::string Applied(std::string_view text, std::vector<Splice> splices) {
  std::sort(splices.begin(), splices.end(),
            [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const Splice& s : splices) {
    if (s.begin < at) continue;  // inside a piece already replaced
    out.append(text.substr(at, s.begin - at));
    out += s.text;
    at = s.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string DimensionOf(const SheetModel& sheet) {
  auto used = sheet.cells.UsedRect();
  if (!used) return "A1";
  std::string first = CellAddress(used->top, used->left);
  if (used->top == used->bottom && used->left == used->right) return first;
  return first + ":" + CellAddress(used->bottom, used->right);
}

class SheetRewriter : public XmlHandler {
 public:
  SheetRewriter(std::string_view text, const SheetPart& part, const SheetModel& sheet,
                bool write_code_name)
      : text_(text), part_(part), sheet_(sheet), write_code_name_(write_code_name) {}

  void Start(const XmlElement& e) override {
    if (e.depth == 0) {
      root_tag_end_ = e.tag_end;
      prefix_ = std::string(TagPrefix(text_.substr(e.begin, e.tag_end - e.begin)));
      return;
    }
    if (e.depth == 1) {
      section_ = std::string(e.local);
      if (e.local == "sheetPr") {
        saw_sheet_pr_ = true;
        if (write_code_name_) {
          std::string tag(text_.substr(e.begin, e.tag_end - e.begin));
          splices.push_back(
              {e.begin, e.tag_end, WithAttribute(tag, "codeName", &sheet_.code_name)});
        }
      } else if (!saw_sheet_pr_ && write_code_name_ && !inserted_pr_) {
        inserted_pr_ = true;
        splices.push_back(
            {e.begin, e.begin,
             "<" + prefix_ + "sheetPr codeName=\"" + EscapeXml(sheet_.code_name) + "\"/>"});
      }
      if (e.local == "dimension" && part_.Changed()) {
        std::string tag(text_.substr(e.begin, e.tag_end - e.begin));
        std::string ref = DimensionOf(sheet_);
        splices.push_back({e.begin, e.tag_end, WithAttribute(tag, "ref", &ref)});
      }
      return;
    }
    if (section_ != "sheetData" || !part_.Changed()) return;
    if (e.depth == 2 && e.local == "row") {
      const std::string* r = e.Attribute("r");
      row_ = r ? std::atoi(r->c_str()) : row_ + 1;
      column_ = 0;
      row_begin_ = e.begin;
      drop_row_ = (part_.deleted_from != 0 && row_ >= part_.deleted_from) || WholeRowCleared(row_);
      return;
    }
    if (e.depth == 3 && e.local == "c" && !drop_row_) {
      const std::string* r = e.Attribute("r");
      if (r) {
        if (auto cell = CellOf(*r)) column_ = cell->second;
      } else {
        ++column_;
      }
      cell_begin_ = e.begin;
      drop_cell_ = Cleared(row_, column_);
    }
  }

  void End(std::string_view, std::string_view local, std::size_t end, int depth) override {
    if (depth == 1) section_.clear();
    if (section_ != "sheetData") return;
    if (depth == 2 && local == "row" && drop_row_) {
      splices.push_back({row_begin_, end, ""});
      drop_row_ = false;
    }
    if (depth == 3 && local == "c" && drop_cell_) {
      splices.push_back({cell_begin_, end, ""});
      drop_cell_ = false;
    }
  }

  std::vector<Splice> splices;

 private:
  bool WholeRowCleared(int32_t row) const {
    for (const Rect& r : part_.cleared)
      if (r.left == 1 && r.right >= kMaxColumns && row >= r.top && row <= r.bottom) return true;
    return false;
  }
  bool Cleared(int32_t row, int32_t column) const {
    for (const Rect& r : part_.cleared)
      if (r.Contains(row, column)) return true;
    return false;
  }

  std::string_view text_;
  const SheetPart& part_;
  const SheetModel& sheet_;
  bool write_code_name_;
  std::string prefix_, section_;
  std::size_t root_tag_end_ = 0, row_begin_ = 0, cell_begin_ = 0;
  bool saw_sheet_pr_ = false, inserted_pr_ = false, drop_row_ = false, drop_cell_ = false;
  int32_t row_ = 0, column_ = 0;
};

std::string NumberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

}  // namespace

std::optional<std::string> RewrittenSheet(const SheetPart& part, const SheetModel& sheet,
                                          bool write_code_name) {
  if (!part.Changed() && !write_code_name) return std::nullopt;
  const std::string& text = part.package->Text(part.part_name);
  SheetRewriter rewriter(text, part, sheet, write_code_name);
  ScanXml(text, rewriter);
  return Applied(text, std::move(rewriter.splices));
}

std::string NewWorksheet(const SheetModel& sheet) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"" +
      std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) + "\">";
  if (!sheet.code_name.empty()) out += "<sheetPr codeName=\"" + EscapeXml(sheet.code_name) + "\"/>";
  out += "<dimension ref=\"" + DimensionOf(sheet) + "\"/><sheetData>";
  int32_t open_row = 0;
  sheet.cells.ForEachCell([&](int32_t row, int32_t column, const CellValue& value) {
    if (row != open_row) {
      if (open_row != 0) out += "</row>";
      out += "<row r=\"" + std::to_string(row) + "\">";
      open_row = row;
    }
    const std::string ref = CellAddress(row, column);
    switch (value.kind) {
      case CellValue::Kind::kNumber:
        out += "<c r=\"" + ref + "\"><v>" + NumberText(value.number) + "</v></c>";
        break;
      case CellValue::Kind::kLogical:
        out += "<c r=\"" + ref + "\" t=\"b\"><v>" + (value.number != 0 ? "1" : "0") + "</v></c>";
        break;
      case CellValue::Kind::kError:
        out += "<c r=\"" + ref + "\" t=\"e\"><v>" + EscapeXml(value.text) + "</v></c>";
        break;
      case CellValue::Kind::kFormula:
        out += "<c r=\"" + ref + "\"><f>" + EscapeXml(value.text.substr(1)) + "</f></c>";
        break;
      case CellValue::Kind::kText:
        out += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
               EscapeXml(value.text) + "</t></is></c>";
        break;
    }
  });
  if (open_row != 0) out += "</row>";
  out += "</sheetData></worksheet>";
  return out;
}

}  // namespace corvane::sim::ooxml
