// A host whose calls cost next to nothing: one run on the substitute Excel is recorded through a
// lens, every host call and file operation in order with its answer, and then replayed with the
// host's work skipped. A replayed run does the add-in's work and none of the host's, so its time
// is the add-in's own share; and it mirrors whatever calls the run makes without knowing any
// member of the host.
//
// Why not time the host's calls inside a lens over the substitute Excel and subtract them from
// the run: the lens's own work (a wrapper for every object answered, the arguments copied) and
// the clock read twice a call cost more than the add-in's own work per call, and the real file
// operations of that run would count as the add-in's. Measured so, the time outside the host
// came to 3 to 11 times the replayed run's at 10 to 1,000 sheets and 1,000 to 10,000 names,
// and 7 to over 100 times where the run is mostly files (formatted rows, cells, components).
// Nor a stub made from the host facades: they know the members, not the answers (counts, rows,
// names, types) that steer the run, which a recording has.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/excel.h"
#include "platform/file_system.h"

namespace corvane::bench {

struct Recording;

class ReplayHost {
 public:
  using Run = std::function<void(const host::Application& xlapp, platform::FileSystem& files)>;

  // Records run on application and files, the real host and file system.
  ReplayHost(const host::Object& application, platform::FileSystem& files, const Run& run);
  ~ReplayHost();
  ReplayHost(const ReplayHost&) = delete;
  ReplayHost& operator=(const ReplayHost&) = delete;

  // Starts the recording from the top: the next call made must be the recorded run's first.
  void Rewind();
  // The recorded run's application and file system. Each call answers as the host did, or fails
  // as an unknown name when it is not the recorded run's next one (another object, member or
  // kind of call), so a run that strays from the recording ends in its exit block. A file
  // operation that failed fails again as it did; a host call that failed cannot, since a lens
  // does not see the host's failure, and fails with a text of its own (the benchmark workbooks
  // make no host call fail).
  host::Object Application() const;
  platform::FileSystem& Files();

  // The host calls of the recorded run (every Invoke, enumeration and TypeName).
  int64_t Calls() const;
  // Whether every step of the recording has been replayed since Rewind and none strayed.
  bool ReplayedWhole() const;

 private:
  std::unique_ptr<Recording> recording_;
  std::unique_ptr<platform::FileSystem> files_;
};

}  // namespace corvane::bench
