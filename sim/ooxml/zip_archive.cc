#include "sim/ooxml/zip_archive.h"

#include <zip.h>

#include <cstdint>
#include <cstring>

namespace corvane::sim::ooxml {
namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using File = std::unique_ptr<zip_file_t, FileCloser>;

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::vector<ZipEntry> ReadZip(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
  if (!source) throw DamagedArchiveError("its ZIP container cannot be read");
  Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    std::string what = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw DamagedArchiveError("its ZIP container is damaged (" + Lowered(what) + ")");
  }
  source.release();  // the archive holds the source now
  std::vector<ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0)
      throw DamagedArchiveError("its ZIP container is damaged (an entry cannot be read)");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
      throw DamagedArchiveError("an entry of its ZIP container is encrypted");
    std::string name = stat.name;
    if (!name.empty() && name.back() == '/') continue;  // a folder entry holds no part
    File file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!file)
      throw DamagedArchiveError("its ZIP entry '" + name + "' cannot be read (" +
                                Lowered(zip_strerror(archive.get())) + ")");
    auto data = std::make_shared<std::string>();
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size < (uint64_t{1} << 32))
      data->reserve(static_cast<std::size_t>(stat.size));
    char buffer[1 << 16];
    for (;;) {
      zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
      if (got < 0)
        throw DamagedArchiveError("its ZIP entry '" + name + "' is damaged (" +
                                  Lowered(zip_file_strerror(file.get())) + ")");
      if (got == 0) break;
      data->append(buffer, static_cast<std::size_t>(got));
    }
    const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
    entries.push_back(ZipEntry{std::move(name), std::move(data), stored});
  }
  return entries;
}

std::string WriteZip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) throw std::runtime_error("cannot create a ZIP buffer");
  zip_source_keep(buffer.get());  // read back after the archive is closed
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(buffer.get());
    throw std::runtime_error("cannot create a ZIP archive: " +
                             std::string(zip_error_strerror(&error)));
  }
  Archive guard(archive);
  for (const ZipEntry& entry : entries) {
    zip_source_t* data =
        zip_source_buffer(archive, entry.data->data(), entry.data->size(), 0);  // borrowed
    if (data == nullptr) throw std::runtime_error("cannot add a ZIP entry");
    zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      throw std::runtime_error("cannot add the ZIP entry " + entry.name + ": " +
                               zip_strerror(archive));
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, entry.stored ? 0 : 6);
    // A fixed time, so a package written twice from the same parts is the same file.
    zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, 1 << 5 | 1, 0);
  }
  if (zip_close(archive) != 0)
    throw std::runtime_error("cannot write the ZIP archive: " + std::string(zip_strerror(archive)));
  guard.release();
  std::string out;
  if (zip_source_open(buffer.get()) != 0) throw std::runtime_error("cannot read the ZIP buffer");
  char chunk[1 << 16];
  for (;;) {
    zip_int64_t got = zip_source_read(buffer.get(), chunk, sizeof chunk);
    if (got < 0) throw std::runtime_error("cannot read the ZIP buffer");
    if (got == 0) break;
    out.append(chunk, static_cast<std::size_t>(got));
  }
  zip_source_close(buffer.get());
  return out;
}

}  // namespace corvane::sim::ooxml
