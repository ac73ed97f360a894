// The test server's COM registration: a ProgID naming its class, whose
// LocalServer32 starts this program with the misbehaviours it was registered with.
#pragma once

#include <guiddef.h>

#include <string>
#include <vector>

namespace corvane::test_server {

// The substitute Excel's class: {5D1E7A44-2B9C-4F31-8E6A-0C4B7D92E315}.
extern const CLSID kSubstituteExcelClsid;

// Writes Software\Classes\PROGID\CLSID and the class's LocalServer32 (this program's path,
// then knobs), machine-wide where allowed, else per user, replacing an earlier registration.
// Throws Win32Error.
void RegisterServer(const std::string& prog_id, const std::vector<std::string>& knobs);
// Removes both keys; what is not there is left alone.
void UnregisterServer(const std::string& prog_id);

}  // namespace corvane::test_server
