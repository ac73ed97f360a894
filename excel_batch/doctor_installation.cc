#include "excel_batch/doctor_installation.h"

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <tlhelp32.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "addin/com/corvane_ids.h"
#include "excel_batch/doctor_disabled_items.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using winapi::Utf16ToUtf8;

const std::wstring kOffice = L"Software\\Microsoft\\Office";
const std::wstring kPolicies = L"Software\\Policies\\Microsoft\\Office";
// The versions of Excel that can load a COM add-in: 2003, 2007, 2010, 2013 and 2016 on
// (Microsoft 365 and 2019 to 2024 are 16.0 too).
const std::vector<std::wstring> kKnownVersions = {L"11.0", L"12.0", L"14.0", L"15.0", L"16.0"};

std::string U8(const std::wstring& text) {
  return Utf16ToUtf8(text);
}

RegistryPlace Hkcu(const std::wstring& path) {
  return {HKEY_CURRENT_USER, path, View::k64};
}
RegistryPlace Hklm(const std::wstring& path, View view) {
  return {HKEY_LOCAL_MACHINE, path, view};
}

struct ExcelInstallation {
  std::wstring version;
  View bitness;
  std::string seen;  // where it was found
};

std::optional<View> PlatformBitness(const std::wstring& platform) {
  if (platform == L"x64") return View::k64;
  if (platform == L"x86") return View::k32;
  return std::nullopt;
}

// Click-to-Run names its platform; an installation by Windows Installer shows by the view of
// its InstallRoot key (32-bit Excel on 64-bit Windows writes below WOW6432Node).
std::vector<ExcelInstallation> ExcelInstallations() {
  std::vector<ExcelInstallation> found;
  for (View view : Views()) {
    const RegistryPlace click_to_run = Hklm(kOffice + L"\\ClickToRun\\Configuration", view);
    if (auto platform = ReadString(click_to_run, L"Platform")) {
      if (auto bitness = PlatformBitness(*platform)) {
        found.push_back({L"16.0", *bitness,
                         "Click-to-Run, Platform " + U8(*platform) + " in " + click_to_run.Text()});
        break;  // one Click-to-Run installation, however many views show it
      }
    }
  }
  for (const std::wstring& version : kKnownVersions)
    for (View view : Views()) {
      const RegistryPlace root = Hklm(kOffice + L"\\" + version + L"\\Excel\\InstallRoot", view);
      auto path = ReadString(root, L"Path");
      if (!path) continue;
      const bool same = std::any_of(found.begin(), found.end(), [&](const ExcelInstallation& e) {
        return e.version == version && e.bitness == view;
      });
      if (!same) found.push_back({version, view, "Path " + U8(*path) + " in " + root.Text()});
    }
  return found;
}

std::string ExcelName(const ExcelInstallation& excel) {
  return "Excel " + U8(excel.version) + " (" + ViewName(excel.bitness) + ")";
}

// The bitness of a DLL from its PE header; nullopt when the file is no DLL one can tell.
std::optional<View> DllBitness(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  char dos[64] = {};
  if (!file.read(dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  uint32_t pe_offset = 0;
  memcpy(&pe_offset, dos + 0x3C, sizeof(pe_offset));
  char header[6] = {};
  if (!file.seekg(pe_offset) || !file.read(header, sizeof(header)) ||
      memcmp(header, "PE\0\0", 4) != 0)
    return std::nullopt;
  const uint16_t machine = static_cast<uint8_t>(header[4]) | static_cast<uint8_t>(header[5]) << 8;
  if (machine == IMAGE_FILE_MACHINE_AMD64) return View::k64;
  if (machine == IMAGE_FILE_MACHINE_I386) return View::k32;
  return std::nullopt;
}

struct Registration {
  RegistryPlace key;  // the InprocServer32 key
  std::wstring dll;
  bool exists = false;
  std::optional<View> dll_bitness;
};

std::vector<Registration> Registrations() {
  const std::wstring server =
      L"Software\\Classes\\CLSID\\" + addin::com::GuidText(CLSID_Connect) + L"\\InprocServer32";
  std::vector<Registration> found;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::vector<Registration> in_root;
    for (View view : Views()) {
      const RegistryPlace key{root, server, view};
      auto dll = ReadString(key, L"");
      if (!dll) continue;
      Registration registration{key, *dll, false, std::nullopt};
      std::error_code error;
      registration.exists = std::filesystem::is_regular_file(std::filesystem::path(*dll), error);
      if (registration.exists) registration.dll_bitness = DllBitness(*dll);
      in_root.push_back(std::move(registration));
    }
    // A key both views show alike is one key the views share (as Wine shares the user's
    // classes): one registration, for the programs of its DLL's bitness.
    if (in_root.size() == 2 && in_root[0].dll == in_root[1].dll) {
      in_root.pop_back();
      in_root[0].key.view = in_root[0].dll_bitness.value_or(View::k64);
    }
    for (Registration& registration : in_root) found.push_back(std::move(registration));
  }
  return found;
}

Finding WindowsFinding() {
  Finding finding{"windows", Weight::kOk, {}, {}, {}};
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto get_version = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  if (get_version != nullptr && get_version(&info) == 0)
    finding.seen = "Windows " + std::to_string(info.dwMajorVersion) + "." +
                   std::to_string(info.dwMinorVersion) + " build " +
                   std::to_string(info.dwBuildNumber) + ", " +
                   (WindowsIs64Bit() ? "64-bit" : "32-bit");
  else
    finding.seen = "the Windows version could not be read";
  using WineVersionFunction = const char*(CDECL*)();
  if (auto wine = reinterpret_cast<WineVersionFunction>(
          reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))))
    finding.seen += std::string(", under Wine ") + wine();
  finding.meaning = "Corvane runs on Windows 7 and later, in 32-bit and in 64-bit Excel.";
  return finding;
}

// Whether a process token is elevated; nullopt when it cannot be read.
std::optional<bool> TokenElevated(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const BOOL read =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
  CloseHandle(token);
  if (!read) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

// The running Excels: how many, and how many run elevated (or cannot be looked at, as an
// elevated process cannot by one that is not).
std::pair<int, int> RunningExcels() {
  int running = 0, elevated = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {0, 0};
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"EXCEL.EXE") != 0) continue;
    ++running;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    const std::optional<bool> is_elevated =
        process != nullptr ? TokenElevated(process) : std::nullopt;
    if (process != nullptr) CloseHandle(process);
    if (is_elevated.value_or(true)) ++elevated;
  }
  CloseHandle(snapshot);
  return {running, elevated};
}

constexpr char kElevationSource[] =
    "COM ignores the per-user classes (HKCU\\Software\\Classes) in a program run as "
    "administrator";

void AddElevationFindings(const std::vector<Registration>& registrations,
                          std::vector<Finding>& findings) {
  const bool self_elevated = TokenElevated(GetCurrentProcess()).value_or(false);
  const auto [running, elevated] = RunningExcels();
  const bool machine_wide = std::any_of(
      registrations.begin(), registrations.end(),
      [](const Registration& r) { return r.key.root == HKEY_LOCAL_MACHINE && r.exists; });
  Finding finding{"elevation", Weight::kOk, {}, {}, {}};
  finding.seen = std::string("corvane.exe runs ") +
                 (self_elevated ? "as administrator" : "without administrator rights") + "; " +
                 std::to_string(running) + " Excel process(es) running, " +
                 std::to_string(elevated) + " of them as administrator";
  if (registrations.empty() || machine_wide) {
    finding.meaning = machine_wide ? "Corvane is registered for the whole machine: an Excel run "
                                     "as administrator finds it too."
                                   : "";
  } else if (elevated > 0) {
    finding.weight = Weight::kProblem;
    finding.meaning = std::string("Corvane is registered for this user only, and ") +
                      kElevationSource + ": an Excel run as administrator does not load it.";
    finding.action =
        "Start Excel normally (not \"Run as administrator\"), or install Corvane for all users "
        "by running its setup as administrator.";
  } else {
    finding.weight = Weight::kNote;
    finding.meaning = std::string("Corvane is registered for this user only; ") + kElevationSource +
                      ", so an Excel started as administrator would not load it.";
  }
  findings.push_back(std::move(finding));
}

void AddExcelFindings(const std::vector<ExcelInstallation>& excels,
                      std::vector<Finding>& findings) {
  if (excels.empty()) {
    findings.push_back({"excel", Weight::kProblem,
                        "no Excel installation found (neither Click-to-Run's Configuration nor an "
                        "Office\\<version>\\Excel\\InstallRoot key in either registry view)",
                        "Corvane is an add-in for Excel and needs an installed Excel to run in.",
                        "Install Excel, or repair the Office installation."});
    return;
  }
  for (const ExcelInstallation& excel : excels)
    findings.push_back(
        {"excel", Weight::kOk, ExcelName(excel) + ": " + excel.seen,
         "Corvane.dll must be of the same bitness as this Excel (" + ViewName(excel.bitness) + ").",
         ""});
}

void AddRegistrationFindings(const std::vector<Registration>& registrations,
                             const std::vector<ExcelInstallation>& excels,
                             std::vector<Finding>& findings) {
  const std::string reinstall =
      "Run Corvane's setup again (of the same bitness as Excel), or register the DLL with "
      "regsvr32 of that bitness.";
  if (registrations.empty()) {
    findings.push_back({"registration", Weight::kProblem,
                        "Corvane.Connect's class is registered nowhere (Software\\Classes\\CLSID "
                        "of the user and of the machine, in either view)",
                        "Excel cannot create the add-in.", reinstall});
    return;
  }
  for (const Registration& r : registrations) {
    Finding finding{"registration", Weight::kOk, U8(r.dll) + " in " + r.key.Text(), {}, {}};
    if (!r.exists) {
      finding.weight = Weight::kProblem;
      finding.seen += ", but the file is not there";
      finding.meaning = "Excel cannot load a DLL whose file is gone, and turns the add-in off.";
      finding.action = reinstall;
    } else if (!r.dll_bitness) {
      finding.weight = Weight::kProblem;
      finding.seen += ", a file that is not a Windows DLL";
      finding.meaning = "Excel cannot load it.";
      finding.action = reinstall;
    } else if (*r.dll_bitness != r.key.view && WindowsIs64Bit()) {
      finding.weight = Weight::kProblem;
      finding.seen += ", a " + ViewName(*r.dll_bitness) + " DLL registered for " +
                      ViewName(r.key.view) + " programs";
      finding.meaning = "A " + ViewName(r.key.view) + " Excel cannot load a " +
                        ViewName(*r.dll_bitness) + " DLL.";
      finding.action = reinstall;
    } else {
      finding.seen += ", a " + ViewName(*r.dll_bitness) + " DLL";
      finding.meaning = r.key.root == HKEY_CURRENT_USER ? "Registered for this user."
                                                        : "Registered for every user.";
    }
    findings.push_back(std::move(finding));
  }
  // Each Excel needs a loadable registration in its own view.
  for (const ExcelInstallation& excel : excels) {
    const bool loadable =
        std::any_of(registrations.begin(), registrations.end(), [&](const Registration& r) {
          return r.exists && r.key.view == excel.bitness && r.dll_bitness == excel.bitness;
        });
    if (loadable) continue;
    findings.push_back(
        {"bitness", Weight::kProblem,
         "no " + ViewName(excel.bitness) + " Corvane.dll is registered for " + ExcelName(excel),
         "Excel loads only a DLL of its own bitness, registered in its own registry view.",
         "Install Corvane's " + ViewName(excel.bitness) + " setup."});
  }
}

std::string LoadBehaviorMeaning(DWORD value) {
  switch (value) {
    case 3:
      return "Excel loads Corvane at every start-up, as it should.";
    case 2:
      return "Corvane is set to load at start-up but is not loaded: Excel turns an add-in off "
             "this way when it failed to start, or someone unticked it in COM Add-ins.";
    case 0:
    case 1:
      return "Excel does not load Corvane at start-up.";
    case 8:
    case 9:
      return "Excel loads Corvane only on demand, so its button is missing at start-up.";
    case 16:
      return "Excel loads Corvane once at the next start-up and on demand afterwards.";
    default:
      return "An unusual value: Excel may not load Corvane at start-up.";
  }
}

void AddAddInFindings(std::vector<Finding>& findings) {
  const std::vector<RegistryPlace> keys = AddInKeys();
  const std::string action =
      "Run corvane.exe doctor --fix, or tick \"Excel Corvane\" in Excel's File > Options > "
      "Add-ins > COM Add-ins.";
  if (keys.empty()) {
    findings.push_back({"add-in", Weight::kProblem,
                        "no add-in entry for Corvane.Connect below Office\\Excel\\Addins",
                        "Excel does not know of the add-in and does not load it.",
                        "Run Corvane's setup again, or register Corvane.dll with regsvr32."});
    return;
  }
  for (const RegistryPlace& key : keys) {
    const auto value = ReadDword(key, L"LoadBehavior");
    Finding finding{"load-behavior", Weight::kOk, {}, {}, {}};
    finding.seen = "LoadBehavior " + (value ? std::to_string(*value) : std::string("missing")) +
                   " in " + key.Text();
    finding.meaning = value ? LoadBehaviorMeaning(*value) : "Excel does not load Corvane.";
    if (!value || *value != 3) {
      finding.weight = Weight::kProblem;
      finding.action = action;
    }
    findings.push_back(std::move(finding));
  }
}

void AddDisabledFindings(std::vector<Finding>& findings) {
  const std::vector<DisabledCorvane> items = DisabledCorvaneItems();
  for (const DisabledCorvane& item : items)
    findings.push_back(
        {"disabled-item", Weight::kProblem,
         "Excel's disabled items name Corvane: value " + U8(item.value) + " in " + item.key.Text(),
         "Excel turned Corvane off after it failed or hung, and will not load it until it is "
         "enabled again, whatever LoadBehavior says.",
         "Run corvane.exe doctor --fix, or enable it in Excel's File > Options > Add-ins > "
         "Manage: Disabled Items."});
  if (items.empty())
    findings.push_back(
        {"disabled-item", Weight::kOk,
         "no disabled item of Excel names Corvane (Excel\\Resiliency\\DisabledItems)", "", ""});
}

// The first value of name found in these keys, and where.
std::optional<std::pair<DWORD, RegistryPlace>> FirstDword(const std::vector<RegistryPlace>& keys,
                                                          const std::wstring& name) {
  for (const RegistryPlace& key : keys)
    if (auto value = ReadDword(key, name)) return std::make_pair(*value, key);
  return std::nullopt;
}

// A policy key of Excel: the machine's first (it wins), then the user's.
std::vector<RegistryPlace> PolicyKeys(const std::wstring& version, const std::wstring& below) {
  const std::wstring path = kPolicies + L"\\" + version + L"\\Excel\\" + below;
  std::vector<RegistryPlace> keys;
  for (View view : Views()) keys.push_back(Hklm(path, view));
  keys.push_back(Hkcu(path));
  return keys;
}

void AddVbaAccessFindings(const std::vector<std::wstring>& versions,
                          std::vector<Finding>& findings) {
  if (versions.empty())
    findings.push_back({"vba-access", Weight::kNote,
                        "no Excel settings of this user to read (no Office\\<version>\\Excel key)",
                        "Excel has not been started by this user yet, or is not installed.",
                        "Start Excel once, then run corvane.exe doctor again."});
  for (const std::wstring& version : versions) {
    const VbaAccessSetting setting = ReadVbaAccess(version);
    Finding finding{
        "vba-access", Weight::kOk, "Excel " + U8(version) + ": " + setting.seen, {}, {}};
    if (setting.trusted) {
      finding.meaning = "\"Trust access to the VBA project object model\" is on, as Corvane needs.";
    } else {
      finding.weight = Weight::kProblem;
      finding.meaning =
          "\"Trust access to the VBA project object model\" is off: every Corvane run fails "
          "when it looks at the workbook's VBA project.";
      finding.action = setting.by_policy
                           ? "The setting is set by a policy: ask your administrator to allow it."
                           : "In Excel: File > Options > Trust Center > Trust Center Settings > "
                             "Macro Settings, tick \"Trust access to the VBA project object "
                             "model\".";
    }
    findings.push_back(std::move(finding));
  }
}

void AddPolicyFindings(const std::vector<std::wstring>& versions, std::vector<Finding>& findings) {
  const std::string administrator =
      "This is a policy of your organisation: ask your administrator.";
  bool any = false;
  for (const std::wstring& version : versions) {
    const std::string excel = "Excel " + U8(version) + ": ";
    auto problem = [&](std::string seen, std::string meaning, std::string action) {
      findings.push_back({"policy", Weight::kProblem, excel + std::move(seen), std::move(meaning),
                          std::move(action)});
      any = true;
    };
    if (auto sig = FirstDword(PolicyKeys(version, L"Security"), L"RequireAddinSig");
        sig && sig->first != 0)
      problem("RequireAddinSig " + std::to_string(sig->first) + " in " + sig->second.Text(),
              "\"Require that application add-ins are signed by Trusted Publisher\": Excel "
              "disables Corvane unless Corvane.dll is signed by a publisher in Trusted "
              "Publishers.",
              "Install a signed Corvane.dll whose publisher your administrator trusts. " +
                  administrator);
    if (auto all = FirstDword(PolicyKeys(version, L"Security"), L"DisableAllAddins");
        all && all->first != 0)
      problem("DisableAllAddins " + std::to_string(all->first) + " in " + all->second.Text(),
              "\"Disable all application add-ins\": Excel loads no add-in at all.", administrator);
    for (const RegistryPlace& list : PolicyKeys(version, L"Resiliency\\AddinList")) {
      auto listed = ReadDwordOrString(list, addin::com::kProgId);
      if (listed && *listed == L"0")
        problem("Corvane.Connect 0 in " + list.Text(),
                "\"List of managed add-ins\" blocks Corvane: Excel never loads it.", administrator);
    }
    const auto restricted = FirstDword(PolicyKeys(version, L"Resiliency"), L"RestrictToList");
    if (restricted && restricted->first != 0) {
      bool allowed = false;
      for (const RegistryPlace& list : PolicyKeys(version, L"Resiliency\\AddinList"))
        if (auto listed = ReadDwordOrString(list, addin::com::kProgId))
          allowed = allowed || *listed == L"1" || *listed == L"2";
      if (!allowed)
        problem("RestrictToList " + std::to_string(restricted->first) + " in " +
                    restricted->second.Text() +
                    ", and Corvane.Connect is not in the list of "
                    "managed add-ins",
                "\"Block all unmanaged add-ins\": Excel loads only the add-ins the policy lists.",
                administrator + " Corvane's ProgID is Corvane.Connect.");
    }
  }
  if (!any)
    findings.push_back({"policy", Weight::kOk,
                        "no policy requires signed add-ins, disables add-ins or blocks Corvane", "",
                        ""});
}

void AddSyncFolderFindings(std::vector<Finding>& findings) {
  const RegistryPlace providers = Hkcu(L"Software\\SyncEngines\\Providers\\OneDrive");
  bool any = false;
  for (const std::wstring& name : SubkeyNames(providers)) {
    const RegistryPlace key = providers.Below(name);
    auto url = ReadString(key, L"UrlNamespace");
    auto folder = ReadString(key, L"MountPoint");
    if (!url && !folder) continue;
    any = true;
    findings.push_back(
        {"sync-folder", Weight::kNote,
         "OneDrive or SharePoint syncs " + (url ? U8(*url) : std::string("(no address)")) +
             " into " + (folder ? U8(*folder) : std::string("(no folder)")) + " (" + key.Text() +
             ")",
         "Excel may give a workbook opened from that folder its web address as its name "
         "(FullName), where Corvane needs a file in a folder; and the sync may replace the file "
         "while Corvane rebuilds it.",
         "Reduce a copy in a folder that is not synced, then put it back."});
  }
  if (!any)
    findings.push_back({"sync-folder", Weight::kOk,
                        "no OneDrive or SharePoint sync folder "
                        "(HKCU\\Software\\SyncEngines\\Providers\\OneDrive)",
                        "", ""});
}

bool IsVersionName(const std::wstring& name) {
  return std::find(kKnownVersions.begin(), kKnownVersions.end(), name) != kKnownVersions.end();
}

}  // namespace

std::vector<std::wstring> OfficeVersions() {
  std::vector<std::wstring> versions;
  auto add = [&](const std::wstring& version) {
    if (std::find(versions.begin(), versions.end(), version) == versions.end())
      versions.push_back(version);
  };
  for (const ExcelInstallation& excel : ExcelInstallations()) add(excel.version);
  for (const std::wstring& name : SubkeyNames(Hkcu(kOffice)))
    if (IsVersionName(name) && KeyExists(Hkcu(kOffice + L"\\" + name + L"\\Excel"))) add(name);
  std::sort(versions.begin(), versions.end());
  return versions;
}

std::vector<RegistryPlace> AddInKeys() {
  const std::wstring path = kOffice + L"\\Excel\\Addins\\" + addin::com::kProgId;
  std::vector<RegistryPlace> keys;
  if (KeyExists(Hkcu(path))) keys.push_back(Hkcu(path));
  for (View view : Views())
    if (KeyExists(Hklm(path, view))) keys.push_back(Hklm(path, view));
  return keys;
}

std::vector<DisabledCorvane> DisabledCorvaneItems() {
  std::vector<DisabledCorvane> items;
  for (const std::wstring& version : OfficeVersions()) {
    const RegistryPlace key =
        Hkcu(kOffice + L"\\" + version + L"\\Excel\\Resiliency\\DisabledItems");
    for (const BinaryValue& value : BinaryValues(key))
      if (NamesCorvane(value.bytes)) items.push_back({key, value.name});
  }
  return items;
}

VbaAccessSetting ReadVbaAccess(const std::wstring& version) {
  const RegistryPlace user = Hkcu(kOffice + L"\\" + version + L"\\Excel\\Security");
  const auto policy = FirstDword(PolicyKeys(version, L"Security"), L"AccessVBOM");
  const auto own = ReadDword(user, L"AccessVBOM");
  VbaAccessSetting setting;
  if (policy) {
    setting.trusted = policy->first != 0;
    setting.by_policy = true;
    setting.seen =
        "the policy AccessVBOM " + std::to_string(policy->first) + " in " + policy->second.Text();
    if (own) setting.seen += " (the user's own setting " + std::to_string(*own) + ")";
  } else {
    setting.trusted = own.value_or(0) != 0;
    setting.seen = "AccessVBOM " + (own ? std::to_string(*own) : std::string("not set")) + " in " +
                   user.Text();
  }
  return setting;
}

std::vector<Finding> InstallationFindings() {
  std::vector<Finding> findings;
  findings.push_back(WindowsFinding());
  const std::vector<ExcelInstallation> excels = ExcelInstallations();
  const std::vector<Registration> registrations = Registrations();
  AddExcelFindings(excels, findings);
  AddRegistrationFindings(registrations, excels, findings);
  AddElevationFindings(registrations, findings);
  AddAddInFindings(findings);
  AddDisabledFindings(findings);
  const std::vector<std::wstring> versions = OfficeVersions();
  AddVbaAccessFindings(versions, findings);
  AddPolicyFindings(versions, findings);
  AddSyncFolderFindings(findings);
  return findings;
}

}  // namespace corvane::excel_batch
