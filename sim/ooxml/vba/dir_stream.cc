#include "sim/ooxml/vba/dir_stream.h"

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {
namespace {

[[noreturn]] void Damaged(const char* why) {
  throw VbaProjectError(std::string("The workbook's VBA project is damaged: its module list ") +
                        why + ".");
}

class RecordReader {
 public:
  explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool done() const { return at_ >= bytes_.size(); }

  DirRecord Next() {
    if (at_ + 6 > bytes_.size()) Damaged("is cut short");
    DirRecord record;
    record.id = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    uint32_t size = static_cast<uint32_t>(bytes_[at_ + 2]) | (bytes_[at_ + 3] << 8) |
                    (bytes_[at_ + 4] << 16) | (static_cast<uint32_t>(bytes_[at_ + 5]) << 24);
    at_ += 6;
    // PROJECTVERSION's size field is always 4 but six bytes follow (MS-OVBA 2.3.4.2.1.11).
    if (record.id == kProjectVersion) size = 6;
    if (size > bytes_.size() - at_) Damaged("is cut short");
    record.data.assign(bytes_.begin() + at_, bytes_.begin() + at_ + size);
    at_ += size;
    return record;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

uint16_t Le16(const std::vector<uint8_t>& data) {
  return data.size() >= 2 ? static_cast<uint16_t>(data[0] | (data[1] << 8)) : 0;
}

void Append(std::vector<uint8_t>& out, const DirRecord& record) {
  out.push_back(static_cast<uint8_t>(record.id));
  out.push_back(static_cast<uint8_t>(record.id >> 8));
  uint32_t size = record.id == kProjectVersion ? 4 : static_cast<uint32_t>(record.data.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  out.insert(out.end(), record.data.begin(), record.data.end());
}

DirRecord Record(uint16_t id, std::vector<uint8_t> data = {}) {
  return {id, std::move(data)};
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace

const DirRecord* DirModule::Find(uint16_t id) const {
  for (const DirRecord& record : records)
    if (record.id == id) return &record;
  return nullptr;
}

DirRecord* DirModule::Find(uint16_t id) {
  for (DirRecord& record : records)
    if (record.id == id) return &record;
  return nullptr;
}

std::string DirModule::Text(uint16_t id) const {
  const DirRecord* record = Find(id);
  return record ? std::string(record->data.begin(), record->data.end()) : std::string();
}

uint32_t DirModule::offset() const {
  const DirRecord* record = Find(kModuleOffset);
  if (!record || record->data.size() != 4) return 0;
  const std::vector<uint8_t>& d = record->data;
  return static_cast<uint32_t>(d[0]) | (d[1] << 8) | (d[2] << 16) |
         (static_cast<uint32_t>(d[3]) << 24);
}

uint16_t DirStream::code_page() const {
  for (const DirRecord& record : project)
    if (record.id == kProjectCodePage) return Le16(record.data);
  return 1252;
}

DirStream ParseDirStream(std::span<const uint8_t> bytes) {
  RecordReader reader(bytes);
  DirStream dir;
  uint16_t module_count = 0;
  while (true) {
    if (reader.done()) Damaged("is missing");
    DirRecord record = reader.Next();
    if (record.id == kProjectModules) {
      module_count = Le16(record.data);
      break;
    }
    dir.project.push_back(std::move(record));
  }
  if (!reader.done()) {
    DirRecord cookie = reader.Next();
    if (cookie.id != kProjectCookie) Damaged("lacks its cookie");
    dir.cookie = Le16(cookie.data);
  }
  for (uint16_t m = 0; m < module_count; ++m) {
    DirModule module;
    while (true) {
      if (reader.done()) Damaged("ends inside a module");
      DirRecord record = reader.Next();
      bool last = record.id == kModuleTerminator;
      module.records.push_back(std::move(record));
      if (last) break;
    }
    if (!module.Find(kModuleName) || !module.Find(kModuleStreamName))
      Damaged("has a module without a name");
    dir.modules.push_back(std::move(module));
  }
  return dir;
}

std::vector<uint8_t> SerializeDirStream(const DirStream& dir) {
  std::vector<uint8_t> out;
  for (const DirRecord& record : dir.project) Append(out, record);
  uint16_t count = static_cast<uint16_t>(dir.modules.size());
  Append(out,
         Record(kProjectModules, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)}));
  Append(out, Record(kProjectCookie,
                     {static_cast<uint8_t>(dir.cookie), static_cast<uint8_t>(dir.cookie >> 8)}));
  for (const DirModule& module : dir.modules)
    for (const DirRecord& record : module.records) Append(out, record);
  Append(out, Record(kDirTerminator));
  return out;
}

DirModule NewDirModule(const std::string& name_mbcs, const std::string& name_utf16,
                       const std::string& stream_mbcs, const std::string& stream_utf16,
                       bool procedural) {
  DirModule module;
  module.records = {
      Record(kModuleName, Bytes(name_mbcs)),
      Record(kModuleNameUnicode, Bytes(name_utf16)),
      Record(kModuleStreamName, Bytes(stream_mbcs)),
      Record(kModuleStreamNameUnicode, Bytes(stream_utf16)),
      Record(kModuleDocString),
      Record(kModuleDocStringUnicode),
      Record(kModuleOffset, {0, 0, 0, 0}),
      Record(kModuleHelpContext, {0, 0, 0, 0}),
      Record(kModuleCookie, {0xFF, 0xFF}),
      Record(procedural ? kModuleProcedural : kModuleNonProcedural),
      Record(kModuleTerminator),
  };
  return module;
}

}  // namespace corvane::vba
