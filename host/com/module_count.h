// The count a COM server keeps to answer DllCanUnloadNow: its live objects and its locks.
#pragma once

namespace corvane::host::com {

// Every COM object of this module adds one for its lifetime, and so does every
// IClassFactory::LockServer(TRUE). Thread-safe.
void AddModuleReference();
void ReleaseModuleReference();
long ModuleReferences();

}  // namespace corvane::host::com
