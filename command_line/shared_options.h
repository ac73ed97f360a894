// What the corvane program and corvane.exe say and read alike: the options both take with the
// same meaning, their lines of --help, and the pieces help texts are joined from.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/argument_reader.h"

namespace corvane::command_line {

// The most workbooks --jobs runs at once.
inline constexpr int kMostJobs = 64;

// --yes or --no (option): the answer to the run's Yes/No question; the other one given too is
// refused.
void ReadAnswer(ArgumentReader& reader, std::string_view option, std::optional<bool>& answer);

// Lines of --help for the options both programs describe in the same words.
inline constexpr std::string_view kRemoveExcessFormattingHelp =
    "  --remove-excess-formatting    ticks \"Remove Excess formatting after last row in a "
    "data.\"\n";
inline constexpr std::string_view kCleanCodeModulesHelp =
    "  --clean-code-modules          ticks \"Clean Code Modules\"\n";
inline constexpr std::string_view kRecurseHelp =
    "  --recurse                     folders are searched with their subfolders\n";
inline constexpr std::string_view kReportHelp =
    "  --report FILE                 writes one JSON object per workbook, one per line\n";
inline constexpr std::string_view kJsonHelp =
    "  --json FILE                   writes everything as a JSON array, one object per workbook\n";
inline constexpr std::string_view kHelpHelp = "  --help                        this text\n";

// The parts one after another, for a help text made of shared lines and its own.
std::string Joined(std::initializer_list<std::string_view> parts);

}  // namespace corvane::command_line
