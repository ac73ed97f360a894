#include "package_fixture.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace corvane::test_support {

PackageFixture::PackageFixture() = default;

PackageFixture& PackageFixture::Sheet(FixtureSheet sheet) {
  sheets_.push_back(std::move(sheet));
  return *this;
}

std::map<std::string, std::string> PackageFixture::Parts() const {
  std::map<std::string, std::string> parts;
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"vml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
      workbook_content_type +
      "\"/><Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  std::string workbook_rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rIdStyles\" Type=\"" +
      std::string(kRel) + "/styles\" Target=\"styles.xml\"/>";
  std::string sheets = "<sheets>";
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    const FixtureSheet& sheet = sheets_[i];
    const std::string n = std::to_string(i + 1);
    const std::string part = "xl/worksheets/sheet" + n + ".xml";
    parts[part] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
        std::string(kMain) + "\" xmlns:r=\"" + kRel + "\">" + sheet.body + "</worksheet>";
    types += "<Override PartName=\"/" + part +
             "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
             "worksheet+xml\"/>";
    workbook_rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + std::string(kRel) +
                     "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    sheets += "<sheet name=\"" + sheet.name + "\" sheetId=\"" + n + "\"" +
              (sheet.state.empty() ? "" : " state=\"" + sheet.state + "\"") + " r:id=\"rId" + n +
              "\"/>";
    if (!sheet.rels.empty()) {
      std::string rels =
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
      for (const auto& [id, type_target] : sheet.rels) {
        std::size_t bar = type_target.find('|');
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + type_target.substr(0, bar) +
                "\" Target=\"" + type_target.substr(bar + 1) + "\"/>";
      }
      parts["xl/worksheets/_rels/sheet" + n + ".xml.rels"] = rels + "</Relationships>";
    }
  }
  sheets += "</sheets>";
  int extra = 0;
  for (const std::string& type_target : this->workbook_rels) {
    std::size_t bar = type_target.find('|');
    workbook_rels += "<Relationship Id=\"rIdExtra" + std::to_string(++extra) + "\" Type=\"" +
                     type_target.substr(0, bar) + "\" Target=\"" + type_target.substr(bar + 1) +
                     "\"/>";
  }
  for (const auto& [part, type] : overrides)
    types += "<Override PartName=\"/" + part + "\" ContentType=\"" + type + "\"/>";
  parts["[Content_Types].xml"] = types + "</Types>";
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      root_office_document_type + "\" Target=\"xl/workbook.xml\"/></Relationships>";
  parts["xl/_rels/workbook.xml.rels"] = workbook_rels + "</Relationships>";
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
      std::string(kMain) + "\" xmlns:r=\"" + kRel + "\">" + workbook_pr + before_sheets + sheets +
      after_sheets + "</workbook>";
  parts["xl/styles.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" +
      std::string(kMain) +
      "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts><fills count=\"2\">"
      "<fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border/></borders><cellXfs count=\"2\"><xf/>"
      "<xf fillId=\"0\"/></cellXfs></styleSheet>";
  for (const auto& [name, content] : extra_parts) parts[name] = content;
  return parts;
}

std::string PackageFixture::Bytes() const {
  return Zip(Parts());
}

std::string Zip(const std::map<std::string, std::string>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source");
  for (const auto& [name, content] : parts) {
    zip_source_t* data = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
  }
  zip_close(archive);
  std::string out;
  zip_source_open(buffer);
  char chunk[4096];
  for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;)
    out.append(chunk, static_cast<std::size_t>(got));
  zip_source_close(buffer);
  zip_source_free(buffer);
  return out;
}

std::map<std::string, std::string> ZipParts(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    zip_source_free(source);
    throw std::runtime_error("not a ZIP file");
  }
  std::map<std::string, std::string> parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    std::string content(stat.size, '\0');
    zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    parts[stat.name] = content;
  }
  zip_discard(archive);
  return parts;
}

}  // namespace corvane::test_support
