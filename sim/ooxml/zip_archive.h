// ZIP archives in memory (libzip): the container of an Office Open XML package.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::sim::ooxml {

// An archive that cannot be read as a whole: what() says what is wrong in a user's words.
class DamagedArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ZipEntry {
  std::string name;  // as the archive spells it
  std::shared_ptr<const std::string> data;
  bool stored = false;  // kept without compression (media, which deflating does not shrink)
};

// Every entry, in archive order, each read in full and checked against its CRC.
std::vector<ZipEntry> ReadZip(const std::string& bytes);

// An archive of entries in this order, each deflated unless it is to be stored.
std::string WriteZip(const std::vector<ZipEntry>& entries);

}  // namespace corvane::sim::ooxml
