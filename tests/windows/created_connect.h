// Connect created as Excel creates it: by its ProgID, in process, through the registration the
// test suite made.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "host/com/com_ptr.h"

namespace corvane::test_support {

template <typename Interface>
host::com::ComPtr<Interface> CreateConnectByProgId() {
  CLSID class_id = {};
  EXPECT_EQ(CLSIDFromProgID(L"Corvane.Connect", &class_id), S_OK);
  host::com::ComPtr<Interface> connect;
  EXPECT_EQ(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface),
                             connect.put_void()),
            S_OK);
  return connect;
}

}  // namespace corvane::test_support
