// Visual Basic's run-time errors that the add-in, its platform and the substitute Excel raise
// themselves: each number with its English text, in one place. Excel's own 1004 failures carry
// texts of their own and are built where they arise.
#pragma once

#include <cstdint>
#include <string>

#include "host/automation_error.h"

namespace corvane::host {

inline constexpr int32_t kErrInvalidProcedureCall = 5;
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrOutOfMemory = 7;
inline constexpr int32_t kErrSubscriptOutOfRange = 9;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrUserInterrupt = 18;
inline constexpr int32_t kErrBadFileName = 52;
inline constexpr int32_t kErrFileNotFound = 53;
inline constexpr int32_t kErrFileAlreadyExists = 58;
inline constexpr int32_t kErrPermissionDenied = 70;
inline constexpr int32_t kErrPathFileAccess = 75;
inline constexpr int32_t kErrPathNotFound = 76;
inline constexpr int32_t kErrObjectVariableNotSet = 91;
inline constexpr int32_t kErrObjectRequired = 424;
inline constexpr int32_t kErrNotSupported = 438;
// "Object or class does not support the set of events"
inline constexpr int32_t kErrNoEvents = 459;
inline constexpr int32_t kErrApplicationDefined = 1004;

namespace vb {

// Each with Visual Basic's own text; a detail, where given, follows it after ": ".
AutomationError InvalidProcedureCall(const std::string& detail = {});
AutomationError Overflow();
AutomationError OutOfMemory();
AutomationError SubscriptOutOfRange(const std::string& detail = {});
AutomationError TypeMismatch();
AutomationError UserInterrupt();
AutomationError BadFileName();
AutomationError FileNotFound();
AutomationError FileAlreadyExists();
AutomationError PermissionDenied();
AutomationError PathFileAccess(const std::string& detail = {});
AutomationError PathNotFound();
AutomationError ObjectVariableNotSet();
AutomationError ObjectRequired();
AutomationError NotSupported();
AutomationError NoEvents();

}  // namespace vb
}  // namespace corvane::host
