#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <ostream>
#include <string_view>

namespace corvane::cli {
namespace {

// The run's status bar texts that name an item, and how each reads as a step.
struct ItemText {
  std::string_view prefix;
  std::string_view step;
  std::string_view unit;
  int64_t ProgressTotals::*total;
};
constexpr ItemText kItemTexts[] = {
    {"Worksheet usedrange reseting...", "Resetting used ranges", "sheet",
     &ProgressTotals::worksheets},
    {"Deleting all the names in the workbook...", "Deleting names", "name", &ProgressTotals::names},
    {"Resetting last Row... ", "Removing excess formatting", "sheet", &ProgressTotals::worksheets},
    {"Cleaning code modules....", "Cleaning code modules", "module", &ProgressTotals::modules},
};

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

}  // namespace

ProgressStep ReadStatusText(const std::string& text) {
  for (const ItemText& known : kItemTexts) {
    if (!std::string_view(text).starts_with(known.prefix)) continue;
    std::string item = text.substr(known.prefix.size());
    // "Resetting last Row... 6000.... in  Data": the sheet's name comes last.
    if (const std::size_t in = item.find(".... in  "); in != std::string::npos)
      item = item.substr(in + 9);
    return {std::string(known.step), std::string(known.unit), item, known.total};
  }
  return {text, "", "", nullptr};
}

std::string WithThousands(int64_t number) {
  // Built forwards, a character at a time: g++ 12 at -O3 takes insert() for an overlap.
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

ProgressLine::ProgressLine(std::ostream& err, bool in_place, int columns)
    : err_(err), in_place_(in_place), columns_(columns < 20 ? 20 : columns) {}

ProgressLine::~ProgressLine() {
  Clear();
}

void ProgressLine::Show(const std::string& status_text) {
  if (!in_place_) {
    err_ << prefix_ << status_text << '\n' << std::flush;
    return;
  }
  ProgressStep step = ReadStatusText(status_text);
  const bool same_step = !step.unit.empty() && step.step == current_.step;
  count_ = same_step ? count_ + 1 : (step.unit.empty() ? 0 : 1);
  current_ = std::move(step);
  Draw(!same_step);
}

std::string ProgressLine::Current() const {
  std::string line;
  if (files_)
    line += "file " + WithThousands(files_->first) + " of " + WithThousands(files_->second) + ": ";
  line += prefix_ + current_.step;
  if (!current_.unit.empty()) {
    line += ": " + current_.unit + " " + WithThousands(count_);
    if (current_.total != nullptr && totals_.*current_.total >= count_)
      line += " of " + WithThousands(totals_.*current_.total);
    if (!current_.item.empty()) line += " (" + current_.item + ")";
  }
  return line;
}

void ProgressLine::Draw(bool force) {
  const auto now = std::chrono::steady_clock::now();
  if (!force && drawn_ && now - last_draw_ < kRedrawEvery) return;
  last_draw_ = now;
  std::string line = Current();
  // One terminal row: a longer line would wrap, and "\r" would then redraw only its end.
  if (static_cast<int>(line.size()) > columns_ - 1) {
    line.resize(columns_ - 1);
    // Never half a character: drop the continuation bytes at the end and their lead byte.
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
      line.pop_back();
    if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
  }
  err_ << '\r' << line << "\x1b[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!in_place_ || !drawn_) return;
  err_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

ClearingStream::ClearingStream(std::ostream& target, ProgressLine& line)
    : std::ostream(nullptr), buffer_(target.rdbuf(), line) {
  rdbuf(&buffer_);
}

ClearingStream::Buffer::int_type ClearingStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  line_.Clear();
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize ClearingStream::Buffer::xsputn(const char* text, std::streamsize count) {
  line_.Clear();
  return target_->sputn(text, count);
}

bool IsTerminal(int descriptor) {
  return isatty(descriptor) == 1;
}

int TerminalColumns(int descriptor) {
  winsize size{};
  if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace corvane::cli
