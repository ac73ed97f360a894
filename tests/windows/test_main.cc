// The Windows test program's main: GoogleTest in a single-threaded COM apartment, as Excel
// runs its add-ins.
#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (FAILED(OleInitialize(nullptr))) return 2;
  const int result = RUN_ALL_TESTS();
  OleUninitialize();
  return result;
}
