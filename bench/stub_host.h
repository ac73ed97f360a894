// A host whose calls cost next to nothing: it answers every call a reduction run makes with a
// plausible value and counts them, so a run on it measures the add-in's own work alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "host/variant.h"
#include "platform/file_system.h"

namespace corvane::bench {

// The shape of the workbook the stub pretends to hold.
struct StubShape {
  int32_t worksheets = 1;
  int32_t names = 0;
  int32_t modules = 0;
  // Rows of each worksheet's used range, and the rows holding data at its top.
  int32_t used_rows = 50;
  int32_t data_rows = 11;
};

struct StubState;

// One stub Excel holding one saved workbook, "Bloated.xls" in "C:\Stub", active and visible.
// Objects are made once and handed out again, so a call allocates nothing but its answer.
// A member the run is not known to call fails as an unknown name, so a run that strays from
// what the stub answers ends in its exit block instead of timing something else.
class StubHost {
 public:
  explicit StubHost(const StubShape& shape);
  ~StubHost();
  StubHost(const StubHost&) = delete;
  StubHost& operator=(const StubHost&) = delete;

  host::Object Application() const;
  // The file system of the stub's folder: the files its saves and exports made.
  platform::FileSystem& Files();
  // Every Invoke and Enumerate on any of its objects since it was made.
  int64_t Calls() const;

 private:
  std::unique_ptr<StubState> state_;
  std::unique_ptr<platform::FileSystem> files_;
};

}  // namespace corvane::bench
