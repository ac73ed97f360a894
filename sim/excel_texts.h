// The texts Excel words in its user interface language: the descriptions of the errors the
// add-in meets as answers rather than as failures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::sim {

// The languages the substitute Excel speaks; Excel itself has many more.
enum class ExcelLanguage { kEnglish, kGerman };

// "en" or "de"; nothing for any other code.
std::optional<ExcelLanguage> LanguageFromCode(std::string_view code);

enum class ExcelText {
  kNoCellsFound,          // SpecialCells finding nothing of the kind asked for (1004)
  kVbaProjectNotTrusted,  // VBProject or VBE with the Trust Center's VBA access off (1004)
};

const std::string& Wording(ExcelText text, ExcelLanguage language);

}  // namespace corvane::sim
