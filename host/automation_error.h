// The one failure type of the host layer: an automation error as Visual Basic reports it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace corvane::host {

// HRESULTs the model names; the COM layer and the substitute host share them.
inline constexpr uint32_t kDispEParamNotFound = 0x80020004;   // DISP_E_PARAMNOTFOUND: "missing"
inline constexpr uint32_t kDispEException = 0x80020009;       // DISP_E_EXCEPTION
inline constexpr uint32_t kDispEUnknownName = 0x80020006;     // DISP_E_UNKNOWNNAME
inline constexpr uint32_t kDispEMemberNotFound = 0x80020003;  // DISP_E_MEMBERNOTFOUND
inline constexpr uint32_t kDispETypeMismatch = 0x80020005;    // DISP_E_TYPEMISMATCH
inline constexpr uint32_t kDispEBadParamCount = 0x8002000E;   // DISP_E_BADPARAMCOUNT

// Visual Basic's Err.Number for an HRESULT: facility CONTROL (0x800Axxxx) reports its low
// 16 bits, anything else reports itself as a signed 32-bit number.
int32_t ErrNumberFromHresult(uint32_t hresult);

// The HRESULT that carries a VB error number: numbers 1..65535 go to facility CONTROL,
// anything else is taken to be an HRESULT already.
uint32_t HresultFromErrNumber(int32_t number);

// A failed host call, file operation or conversion: the number users see and its description.
class AutomationError : public std::runtime_error {
 public:
  AutomationError(int32_t number, std::string description);
  static AutomationError FromHresult(uint32_t hresult, std::string description);

  int32_t Number() const { return number_; }
  uint32_t Hresult() const { return HresultFromErrNumber(number_); }
  const std::string& Description() const { return description_; }

 private:
  int32_t number_;
  std::string description_;
};

}  // namespace corvane::host
