// Progress of a run on standard error: on a terminal one line updated in place (the step, the
// item it is on and a count), elsewhere each status bar text as a line of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvane::cli {

// How many of each kind of item a run goes through, for "name 40,000 of 100,000".
struct ProgressTotals {
  int64_t worksheets = 0;
  int64_t names = 0;
  int64_t modules = 0;  // code modules other than document modules
};

// A status bar text read as a step, and the item the step is on when it names one.
struct ProgressStep {
  std::string step;  // "Deleting names"; the text itself for a step without items
  std::string unit;  // "name", "sheet", "module"; "" for a step without items
  std::string item;  // the item's name
  int64_t ProgressTotals::*total = nullptr;  // which total counts the items
};
ProgressStep ReadStatusText(const std::string& text);

// 12345678 as "12,345,678".
std::string WithThousands(int64_t number);

class ProgressLine {
 public:
  // in_place: err is a terminal, so the line is redrawn in place, at most every few tenths of
  // a second for items of one step; otherwise every text is a line as it comes.
  ProgressLine(std::ostream& err, bool in_place, int columns = 80);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void SetTotals(const ProgressTotals& totals) { totals_ = totals; }
  // For a batch: "file 3 of 12" before the step.
  void SetFileCount(int64_t done, int64_t files) { files_ = {done, files}; }
  void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }

  // A status bar text of the run.
  void Show(const std::string& status_text);
  // Clears the line in place, so that other output starts at the start of a line.
  void Clear();
  // The line as it stands now (for tests and for the batch's own redraws).
  std::string Current() const;
  bool in_place() const { return in_place_; }

 private:
  void Draw(bool force);

  std::ostream& err_;
  bool in_place_;
  int columns_;
  ProgressTotals totals_;
  std::optional<std::pair<int64_t, int64_t>> files_;
  std::string prefix_;
  ProgressStep current_;
  int64_t count_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_draw_{};
};

// An output stream that clears the progress line before anything written through it, so that
// the run's messages and questions start at the start of a line.
class ClearingStream : public std::ostream {
 public:
  ClearingStream(std::ostream& target, ProgressLine& line);

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* target, ProgressLine& line) : target_(target), line_(line) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return target_->pubsync(); }

   private:
    std::streambuf* target_;
    ProgressLine& line_;
  };
  Buffer buffer_;
};

// Whether the descriptor is a terminal, and its width in columns (80 when it cannot be told).
bool IsTerminal(int descriptor);
int TerminalColumns(int descriptor);

}  // namespace corvane::cli
