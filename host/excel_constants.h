// Excel's constants, spelled and valued as Excel's type library has them.
#pragma once

#include <cstdint>

namespace corvane::host {

inline constexpr int32_t kLocaleEnglishUs = 1033;

// XlCalculation
inline constexpr int32_t xlCalculationAutomatic = -4105;
inline constexpr int32_t xlCalculationManual = -4135;
inline constexpr int32_t xlCalculationSemiautomatic = 2;
// XlReferenceStyle
inline constexpr int32_t xlA1 = 1;
inline constexpr int32_t xlR1C1 = -4150;
// XlSheetType
inline constexpr int32_t xlWorksheet = -4167;
inline constexpr int32_t xlChart = -4109;
inline constexpr int32_t xlExcel4MacroSheet = 3;
inline constexpr int32_t xlExcel4IntlMacroSheet = 4;
inline constexpr int32_t xlDialogSheet = -4116;
// The Type of a Visual Basic module sheet (Constants)
inline constexpr int32_t xlModule = -4146;
// XlChartType: the Type a chart sheet reports
inline constexpr int32_t xlColumnClustered = 51;
// XlSheetVisibility
inline constexpr int32_t xlSheetVisible = -1;
inline constexpr int32_t xlSheetHidden = 0;
inline constexpr int32_t xlSheetVeryHidden = 2;
// XlCellType and the value mask of SpecialCells
inline constexpr int32_t xlCellTypeConstants = 2;
inline constexpr int32_t xlCellTypeFormulas = -4123;
inline constexpr int32_t xlCellTypeLastCell = 11;
inline constexpr int32_t xlCellTypeComments = -4144;  // cells with notes
inline constexpr int32_t xlNumbers = 1;
inline constexpr int32_t xlTextValues = 2;
inline constexpr int32_t xlLogical = 4;
inline constexpr int32_t xlErrors = 16;
// XlCVError: the numbers of the cell error values
inline constexpr int32_t xlErrNull = 2000;
inline constexpr int32_t xlErrDiv0 = 2007;
inline constexpr int32_t xlErrValue = 2015;
inline constexpr int32_t xlErrRef = 2023;
inline constexpr int32_t xlErrName = 2029;
inline constexpr int32_t xlErrNum = 2036;
inline constexpr int32_t xlErrNA = 2042;
// Find
inline constexpr int32_t xlFormulas = -4123;
inline constexpr int32_t xlValues = -4163;
inline constexpr int32_t xlComments = -4144;  // LookIn: the texts of notes
inline constexpr int32_t xlPart = 2;
inline constexpr int32_t xlWhole = 1;
inline constexpr int32_t xlByRows = 1;
inline constexpr int32_t xlByColumns = 2;
inline constexpr int32_t xlNext = 1;
inline constexpr int32_t xlPrevious = 2;
// XlSaveAsAccessMode
inline constexpr int32_t xlNoChange = 1;
inline constexpr int32_t xlShared = 2;
inline constexpr int32_t xlExclusive = 3;
// XlBuiltInDialog
inline constexpr int32_t xlDialogProtectDocument = 28;

}  // namespace corvane::host
