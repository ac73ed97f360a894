#include "sim/excel_texts.h"

namespace corvane::sim {

std::optional<ExcelLanguage> LanguageFromCode(std::string_view code) {
  if (code == "en") return ExcelLanguage::kEnglish;
  if (code == "de") return ExcelLanguage::kGerman;
  return std::nullopt;
}

const std::string& Wording(ExcelText text, ExcelLanguage language) {
  static const std::string kEnglish[] = {
      "No cells were found.",
      "Programmatic access to Visual Basic Project is not trusted",
  };
  static const std::string kGerman[] = {
      "Keine Zellen gefunden.",
      "Der programmatische Zugriff auf das Visual Basic-Projekt ist nicht sicher.",
  };
  const auto index = static_cast<std::size_t>(text);
  return language == ExcelLanguage::kGerman ? kGerman[index] : kEnglish[index];
}

}  // namespace corvane::sim
