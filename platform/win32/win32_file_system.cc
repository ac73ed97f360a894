#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include "host/vb_errors.h"
#include "winapi/unique_handle.h"
#include "winapi/utf16.h"

namespace corvane::platform::win32 {
namespace {

constexpr DWORD kNotOrdinary =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct CloseFind {
  void operator()(HANDLE handle) const { FindClose(handle); }
};
struct CloseFile {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A search of FindFirstFile or a file of CreateFile, closed when it goes; both report failure
// as INVALID_HANDLE_VALUE, which the owner holds as no handle.
template <typename Close>
winapi::UniqueHandle<HANDLE, Close> Owned(HANDLE handle) {
  return winapi::UniqueHandle<HANDLE, Close>(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// After a failed look-up: returns when the system said nothing bears the name. Any other
// failure (access denied, a device not ready) means it cannot tell, which must not pass for
// "not there": it fails with 75.
void RequireNothingThere(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return;
    default:
      throw host::vb::PathFileAccess();
  }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring_view LeafOf(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int64_t Win32FileSystem::Length(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw host::vb::FileNotFound();
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                              data.nFileSizeLow);
}

bool Win32FileSystem::OrdinaryFileExists(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  const std::wstring_view leaf = LeafOf(path);
  if (leaf.empty() || leaf.find_first_of(L"*?") != std::wstring_view::npos) return false;
  WIN32_FIND_DATAW found = {};
  const auto search = Owned<CloseFind>(FindFirstFileW(path.c_str(), &found));
  if (search.get() == nullptr) {
    RequireNothingThere(GetLastError());
    return false;
  }
  return (found.dwFileAttributes & kNotOrdinary) == 0;
}

void Win32FileSystem::Delete(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  if (DeleteFileW(path.c_str())) return;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
    throw host::vb::FileNotFound();
  throw host::vb::PermissionDenied();
}

bool Win32FileSystem::EntryExists(const std::string& name) {
  const std::wstring path = winapi::Utf8ToUtf16(name);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  RequireNothingThere(GetLastError());
  return false;
}

void Win32FileSystem::CreateFolder(const std::string& folder_name) {
  const std::wstring path = winapi::Utf8ToUtf16(folder_name);
  if (CreateDirectoryW(path.c_str(), nullptr)) return;
  if (GetLastError() == ERROR_PATH_NOT_FOUND) throw host::vb::PathNotFound();
  throw host::vb::PathFileAccess();
}

void Win32FileSystem::RemoveFolder(const std::string& folder_name) {
  const std::wstring path = winapi::Utf8ToUtf16(folder_name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw host::vb::PathNotFound();
  if (!RemoveDirectoryW(path.c_str())) throw host::vb::PathFileAccess();
}

void Win32FileSystem::CreateNew(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  const auto created = Owned<CloseFile>(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (created.get() != nullptr) return;
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      throw host::vb::FileAlreadyExists();
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      throw host::vb::PathNotFound();
    default:
      throw host::vb::PermissionDenied();
  }
}

FileIdentity Win32FileSystem::Identity(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  const auto file = Owned<CloseFile>(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == nullptr) {
    RequireNothingThere(GetLastError());
    throw host::vb::FileNotFound();
  }
  BY_HANDLE_FILE_INFORMATION facts = {};
  if (!GetFileInformationByHandle(file.get(), &facts)) throw host::vb::PathFileAccess();
  if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw host::vb::FileNotFound();
  FileIdentity identity;
  identity.length =
      static_cast<int64_t>((static_cast<uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow);
  identity.written =
      static_cast<int64_t>((static_cast<uint64_t>(facts.ftLastWriteTime.dwHighDateTime) << 32) |
                           facts.ftLastWriteTime.dwLowDateTime);
  identity.volume = facts.dwVolumeSerialNumber;
  identity.file = (static_cast<uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow;
  return identity;
}

bool Win32FileSystem::IsReadOnly(const std::string& file_name) {
  const std::wstring path = winapi::Utf8ToUtf16(file_name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
  // Opened for writing its data only to learn whether that is allowed; nothing is written.
  const auto probe = Owned<CloseFile>(CreateFileW(path.c_str(), FILE_WRITE_DATA, kShareAll, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.get() == nullptr && GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace corvane::platform::win32
