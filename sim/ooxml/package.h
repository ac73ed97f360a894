// An Office Open XML package as read: its parts by name, their content types and their
// relationships. Read once and never changed; a save assembles a new package from parts of one
// or more packages read before.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::sim::ooxml {

struct ZipEntry;

// A package the substitute Excel will not open: what() is the reason in a user's words.
class PackageRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using PartData = std::shared_ptr<const std::string>;

struct Relationship {
  std::string id;
  std::string type;
  std::string target;       // as written
  std::string target_part;  // resolved part name ("xl/worksheets/sheet1.xml"); "" when external
  bool external = false;
};

struct ContentTypes {
  std::map<std::string, std::string> defaults;   // extension (lower case) -> type
  std::map<std::string, std::string> overrides;  // part name (lower case, no '/') -> type
  std::string Of(const std::string& part_name) const;
};

class Package {
 public:
  // Reads a ZIP package; throws PackageRefusal for a damaged archive, non-conforming part
  // names or a package without [Content_Types].xml.
  static std::shared_ptr<const Package> Read(const std::string& bytes);

  // Part names have no leading '/' and are matched ignoring ASCII case, as packages require.
  const PartData* Find(const std::string& part_name) const;
  const std::string& Text(const std::string& part_name) const;  // "" when absent
  bool Has(const std::string& part_name) const { return Find(part_name) != nullptr; }
  // The part's name as the archive spells it.
  std::string Spelling(const std::string& part_name) const;
  const ContentTypes& types() const { return types_; }
  std::string ContentTypeOf(const std::string& part_name) const { return types_.Of(part_name); }
  // The relationships a part has (its "_rels/NAME.rels"); "" names the package's own.
  const std::vector<Relationship>& RelationshipsOf(const std::string& part_name) const;
  // Every part name, in archive order.
  const std::vector<std::string>& PartNames() const { return order_; }
  // Whether the archive kept this data (a part as read) without compression.
  bool WasStored(const PartData& data) const { return stored_.count(data.get()) > 0; }
  // The file as read.
  const std::string& bytes() const { return bytes_; }
  // Whether entries are this package's parts, each the very data read, in the archive's order.
  bool SameParts(const std::vector<ZipEntry>& entries) const;

 private:
  std::map<std::string, std::pair<std::string, PartData>> parts_;  // lower-case name -> name, data
  std::vector<std::string> order_;
  ContentTypes types_;
  std::string bytes_;
  std::set<const std::string*> stored_;
  mutable std::map<std::string, std::vector<Relationship>> relationships_;
};

std::string RelationshipsPartOf(const std::string& part_name);
// A relationship target resolved against the part it belongs to ("" = the package root).
std::string ResolveTarget(const std::string& source_part, const std::string& target);
// The target a relationship of source_part writes to reach part_name ("../media/image1.png").
std::string RelativeTarget(const std::string& source_part, const std::string& part_name);
std::string LowerAscii(std::string text);
// A type's last path segment: "worksheet" for ".../relationships/worksheet".
std::string TypeTail(const std::string& relationship_type);

}  // namespace corvane::sim::ooxml
