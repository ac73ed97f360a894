# The windows build: the COM and Win32 layers over the portable core, Corvane.dll and the
# Windows test program. Included by the top-level CMakeLists.txt when cross-building, after
# the layers (dialog/ adds its own win32/).
# Windows 7 SP1 is the oldest Windows the DLL loads on: newer functions are looked up at run
# time, and the headers do not declare them.
add_compile_definitions(NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)

add_subdirectory(winapi)
add_subdirectory(host/com)
add_subdirectory(platform/win32)
add_subdirectory(addin/com)
# corvane.exe, the batch program beside the DLL.
add_subdirectory(excel_batch)
add_subdirectory(tests/windows)
# The COM path's benchmark, run under Wine by tools/bench-windows.
add_subdirectory(bench/com)
