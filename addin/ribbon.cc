#include "addin/ribbon.h"

namespace corvane::addin {

std::string RibbonXml(std::string_view ribbon_id) {
  if (ribbon_id != kWorkbookRibbonId) return "";
  // A group on a built-in tab without insertAfterMso or insertBeforeMso goes after the tab's
  // last group.
  return std::string(
             R"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui">)"
             R"(<ribbon><tabs><tab idMso="TabHome">)"
             R"(<group id="CorvaneGroup" label="Corvane">)"
             R"(<button id="CorvaneButton" label="Corvane" size="large")"
             R"( screentip="Make the workbook's file smaller")"
             R"( supertip="Opens the Corvane dialog, which rebuilds the active workbook to make its )"
             R"(file smaller: it can also remove the formatting below the data and clean the code )"
             R"(modules. Save a copy of the workbook first.")"
             R"( getImage=")") +
         std::string(kRibbonButtonGetImage) + R"(" onAction=")" +
         std::string(kRibbonButtonOnAction) + R"("/>)" +
         "</group></tab></tabs></ribbon></customUI>";
}

}  // namespace corvane::addin
