// The Corvane button on Excel's ribbon (Excel 2007 and later): its markup and its callbacks'
// names. The "&Corvane" button on the "Tools" bar stays as it is; this one does the same.
#pragma once

#include <string>
#include <string_view>

namespace corvane::addin {

// The one ribbon of Excel's that Excel asks an add-in for.
inline constexpr std::string_view kWorkbookRibbonId = "Microsoft.Excel.Workbook";

// The callbacks the markup names; the host invokes them by name.
inline constexpr std::string_view kRibbonButtonOnAction = "CorvaneRibbonButton_OnAction";
inline constexpr std::string_view kRibbonButtonGetImage = "CorvaneRibbonButton_GetImage";

// The large button's image is the add-in's icon at this size, in pixels.
inline constexpr int kRibbonImagePixels = 32;

// The markup (customUI, 2006/01 namespace, which Excel 2007 and every later version read) for
// the ribbon of that id: for the workbook ribbon, a group "Corvane" at the end of the Home tab
// with one large button; for any other ribbon, "", which adds nothing.
std::string RibbonXml(std::string_view ribbon_id);

}  // namespace corvane::addin
