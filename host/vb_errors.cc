#include "host/vb_errors.h"

namespace corvane::host::vb {
namespace {

AutomationError Make(int32_t number, std::string text, const std::string& detail) {
  if (!detail.empty()) text += ": " + detail;
  return AutomationError(number, std::move(text));
}

}  // namespace

AutomationError InvalidProcedureCall(const std::string& detail) {
  return Make(kErrInvalidProcedureCall, "Invalid procedure call or argument", detail);
}
AutomationError Overflow() {
  return AutomationError(kErrOverflow, "Overflow");
}
AutomationError OutOfMemory() {
  return AutomationError(kErrOutOfMemory, "Out of memory");
}
AutomationError SubscriptOutOfRange(const std::string& detail) {
  return Make(kErrSubscriptOutOfRange, "Subscript out of range", detail);
}
AutomationError TypeMismatch() {
  return AutomationError(kErrTypeMismatch, "Type mismatch");
}
AutomationError UserInterrupt() {
  return AutomationError(kErrUserInterrupt, "User interrupt occurred");
}
AutomationError BadFileName() {
  return AutomationError(kErrBadFileName, "Bad file name or number");
}
AutomationError FileNotFound() {
  return AutomationError(kErrFileNotFound, "File not found");
}
AutomationError FileAlreadyExists() {
  return AutomationError(kErrFileAlreadyExists, "File already exists");
}
AutomationError PermissionDenied() {
  return AutomationError(kErrPermissionDenied, "Permission denied");
}
AutomationError PathFileAccess(const std::string& detail) {
  return Make(kErrPathFileAccess, "Path/File access error", detail);
}
AutomationError PathNotFound() {
  return AutomationError(kErrPathNotFound, "Path not found");
}
AutomationError ObjectVariableNotSet() {
  return AutomationError(kErrObjectVariableNotSet,
                         "Object variable or With block variable not set");
}
AutomationError ObjectRequired() {
  return AutomationError(kErrObjectRequired, "Object required");
}
AutomationError NotSupported() {
  return AutomationError(kErrNotSupported, "Object doesn't support this property or method");
}
AutomationError NoEvents() {
  return AutomationError(kErrNoEvents, "Object or class does not support the set of events");
}

}  // namespace corvane::host::vb
