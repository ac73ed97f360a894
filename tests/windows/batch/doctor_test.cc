// corvane.exe doctor in a prefix of its own (tools/test-windows starts a fresh one for these
// tests): each test writes the registry state a user's machine could be in, and the doctor
// must find and explain it, repair only what --fix may, and check an Excel it starts itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "addin/com/corvane_ids.h"
#include "batch_harness.h"
#include "excel_batch/doctor_disabled_items.h"
#include "platform/win32/registry_key.h"
#include "tests/support/temp_folder.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using test_support::DoctorRun;
using test_support::kTestProgId;
using test_support::RegisterSubstituteExcel;
using test_support::RunCorvaneExeDoctor;
using test_support::SubstituteExcelProcessesLeft;
using test_support::UnregisterSubstituteExcel;

namespace fs = std::filesystem;
using test_support::TempFolder;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

constexpr REGSAM k64 = KEY_WOW64_64KEY, k32 = KEY_WOW64_32KEY;
const std::wstring kOffice = L"Software\\Microsoft\\Office";
const std::wstring kPolicies = L"Software\\Policies\\Microsoft\\Office";
const std::wstring kAddIn = kOffice + L"\\Excel\\Addins\\Corvane.Connect";
const std::wstring kDisabled = kOffice + L"\\16.0\\Excel\\Resiliency\\DisabledItems";
const std::wstring kSecurity = kOffice + L"\\16.0\\Excel\\Security";

std::wstring ServerKey() {
  return L"Software\\Classes\\CLSID\\" + addin::com::GuidText(CLSID_Connect) + L"\\InprocServer32";
}

HKEY CreateKey(HKEY root, const std::wstring& path, REGSAM view) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  return key;
}

void SetString(HKEY root, const std::wstring& path, REGSAM view, const std::wstring& name,
               const std::wstring& value) {
  HKEY key = CreateKey(root, path, view);
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void SetDword(HKEY root, const std::wstring& path, REGSAM view, const std::wstring& name,
              DWORD value) {
  HKEY key = CreateKey(root, path, view);
  RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                 sizeof(value));
  RegCloseKey(key);
}

void SetBinary(HKEY root, const std::wstring& path, const std::wstring& name,
               const std::vector<uint8_t>& bytes) {
  HKEY key = CreateKey(root, path, k64);
  RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

std::optional<DWORD> GetDword(HKEY root, const std::wstring& path, const std::wstring& name) {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name) {
  return RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

// A disabled item as Office writes it: kind 1, the two lengths, the lower-case file and the
// friendly name in UTF-16, each with its terminating zero.
std::vector<uint8_t> DisabledItemBytes(const std::wstring& path, const std::wstring& name) {
  std::vector<uint8_t> bytes;
  auto le32 = [&](uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
  };
  auto text = [&](const std::wstring& value) {
    for (wchar_t c : value + L'\0') {
      bytes.push_back(uint8_t(c & 0xFF));
      bytes.push_back(uint8_t(c >> 8));
    }
  };
  le32(1);
  le32(static_cast<uint32_t>((path.size() + 1) * 2));
  le32(static_cast<uint32_t>((name.size() + 1) * 2));
  text(path);
  text(name);
  return bytes;
}

// The smallest file that reads as a DLL of a machine type: the DOS header pointing at a PE
// signature and the machine field.
void WriteDll(const fs::path& file, uint16_t machine) {
  std::string bytes(0x40, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;
  bytes += std::string("PE\0\0", 4);
  bytes += static_cast<char>(machine & 0xFF);
  bytes += static_cast<char>(machine >> 8);
  bytes += std::string(64, '\0');
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every key the doctor reads, gone before and after each test.
void ClearDoctorKeys() {
  using platform::win32::DeleteRegistryTree;
  for (REGSAM view : {k64, k32}) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      DeleteRegistryTree(root, kOffice, view);
      DeleteRegistryTree(root, kPolicies, view);
      DeleteRegistryTree(root, L"Software\\Classes\\CLSID\\" + addin::com::GuidText(CLSID_Connect),
                         view);
    }
  }
  DeleteRegistryTree(HKEY_CURRENT_USER, L"Software\\SyncEngines", k64);
}

class DoctorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDoctorKeys();
    WriteDll(dll64_, IMAGE_FILE_MACHINE_AMD64);
    WriteDll(dll32_, IMAGE_FILE_MACHINE_I386);
  }
  void TearDown() override { ClearDoctorKeys(); }

  // A machine on which Corvane works: 64-bit Click-to-Run Excel, the 64-bit DLL registered
  // for the user, its add-in entry loading at start-up, access to VBA projects trusted.
  void Healthy() {
    SetString(HKEY_LOCAL_MACHINE, kOffice + L"\\ClickToRun\\Configuration", k64, L"Platform",
              L"x64");
    RegisterDll(HKEY_CURRENT_USER, k64, dll64_);
    SetString(HKEY_CURRENT_USER, kAddIn, k64, L"FriendlyName", L"Excel Corvane");
    SetDword(HKEY_CURRENT_USER, kAddIn, k64, L"LoadBehavior", 3);
    SetDword(HKEY_CURRENT_USER, kSecurity, k64, L"AccessVBOM", 1);
  }
  void RegisterDll(HKEY root, REGSAM view, const fs::path& dll) {
    SetString(root, ServerKey(), view, L"", dll.wstring());
  }
  void DisableCorvane(const std::wstring& value = L"8A9F1B") {
    std::wstring lower = dll64_.wstring();
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    SetBinary(HKEY_CURRENT_USER, kDisabled, value, DisabledItemBytes(lower, L"Excel Corvane"));
  }

  TempFolder folder_{"corvane-doctor-test"};
  const fs::path dll64_ = folder_.path() / "x64" / "Corvane.dll";
  const fs::path dll32_ = folder_.path() / "x86" / "Corvane.dll";

 public:
  DoctorTest() {
    fs::create_directories(dll64_.parent_path());
    fs::create_directories(dll32_.parent_path());
  }
};

TEST_F(DoctorTest, AHealthyInstallationHasNothingWrong) {
  Healthy();
  const DoctorRun run = RunCorvaneExeDoctor({});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(run.Problems().empty()) << run.out;
  ASSERT_EQ(run.Findings("load-behavior").size(), 1u) << run.out;
  EXPECT_EQ(run.Findings("load-behavior")[0]["weight"], "ok");
  EXPECT_NE(run.out.find("Nothing wrong was found."), std::string::npos) << run.out;
  // The text and the JSON say the same.
  for (const nlohmann::json& finding : run.json["findings"])
    EXPECT_NE(run.out.find(finding["seen"].get<std::string>()), std::string::npos)
        << finding.dump();
}

// tools/test-windows makes HKCU\Software\Classes\Wow6432Node, so that this Wine keeps the
// user's classes apart for 32-bit programs as Windows does; without it, Wine shows the 64-bit
// programs' classes to 32-bit programs too, and the doctor must read that as one registration.
TEST_F(DoctorTest, AClassesKeyBothViewsShareIsOneRegistration) {
  const std::wstring separate = L"Software\\Classes\\Wow6432Node";
  platform::win32::DeleteRegistryTree(HKEY_CURRENT_USER, separate, k64);
  Healthy();
  const DoctorRun run = RunCorvaneExeDoctor({});
  for (const wchar_t* key : {L"\\CLSID", L"\\Interface"})
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, separate + key, k64));
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.Findings("registration").size(), 1u) << run.out;
}

struct BrokenCase {
  const char* name;
  std::function<void(DoctorTest&)> break_it;
  const char* topic;    // the problem's topic
  const char* seen;     // a part of what the doctor says it saw
  const char* meaning;  // a part of what it says it means
};

class DoctorFindsTest : public DoctorTest, public ::testing::WithParamInterface<BrokenCase> {
 public:
  using DoctorTest::DisableCorvane;
  using DoctorTest::Healthy;
  using DoctorTest::RegisterDll;
  fs::path Dll32() const { return dll32_; }
  fs::path Missing() const { return folder_.path() / "gone" / "Corvane.dll"; }
  void ClearClass() {
    platform::win32::DeleteRegistryTree(
        HKEY_CURRENT_USER, L"Software\\Classes\\CLSID\\" + addin::com::GuidText(CLSID_Connect),
        k64);
  }
};

const BrokenCase kBroken[] = {
    {"LoadBehaviorTwo",
     [](DoctorTest&) { SetDword(HKEY_CURRENT_USER, kAddIn, k64, L"LoadBehavior", 2); },
     "load-behavior", "LoadBehavior 2", "failed to start"},
    {"DisabledItem", [](DoctorTest& t) { static_cast<DoctorFindsTest&>(t).DisableCorvane(); },
     "disabled-item", "DisabledItems", "turned Corvane off"},
    {"VbaAccessOff",
     [](DoctorTest&) { SetDword(HKEY_CURRENT_USER, kSecurity, k64, L"AccessVBOM", 0); },
     "vba-access", "AccessVBOM 0", "Trust access to the VBA project object model\" is off"},
    {"ThirtyTwoBitDllForSixtyFourBitExcel",
     [](DoctorTest& t) {
       auto& test = static_cast<DoctorFindsTest&>(t);
       test.RegisterDll(HKEY_CURRENT_USER, k64, test.Dll32());
     },
     "registration", "a 32-bit DLL registered for 64-bit programs", "cannot load a 32-bit DLL"},
    {"ThirtyTwoBitRegistrationOnly",
     [](DoctorTest& t) {
       auto& test = static_cast<DoctorFindsTest&>(t);
       test.ClearClass();
       test.RegisterDll(HKEY_CURRENT_USER, k32, test.Dll32());
     },
     "bitness", "no 64-bit Corvane.dll is registered for Excel 16.0 (64-bit)",
     "only a DLL of its own bitness"},
    {"DllFileGone",
     [](DoctorTest& t) {
       auto& test = static_cast<DoctorFindsTest&>(t);
       test.RegisterDll(HKEY_CURRENT_USER, k64, test.Missing());
     },
     "registration", "the file is not there", "cannot load a DLL whose file is gone"},
    {"SignedAddInsRequired",
     [](DoctorTest&) {
       SetDword(HKEY_CURRENT_USER, kPolicies + L"\\16.0\\Excel\\Security", k64, L"RequireAddinSig",
                1);
     },
     "policy", "RequireAddinSig 1", "signed by a publisher in Trusted Publishers"},
    {"NoAddInEntry",
     [](DoctorTest&) { platform::win32::DeleteRegistryTree(HKEY_CURRENT_USER, kAddIn, k64); },
     "add-in", "no add-in entry", "does not load it"},
};

TEST_P(DoctorFindsTest, FindsAndExplainsTheOneProblem) {
  const BrokenCase& broken = GetParam();
  Healthy();
  broken.break_it(*this);
  const DoctorRun run = RunCorvaneExeDoctor({});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  bool found = false;
  for (const nlohmann::json& problem : run.Problems()) {
    // The faults of a case go together under its topic, with the bitness check of a DLL
    // that no Excel can load.
    const std::string topic = problem["topic"];
    EXPECT_TRUE(topic == broken.topic || topic == "bitness") << problem.dump();
    if (topic != broken.topic) continue;
    const std::string seen = problem["seen"], meaning = problem["meaning"];
    if (seen.find(broken.seen) == std::string::npos) continue;
    found = true;
    EXPECT_NE(meaning.find(broken.meaning), std::string::npos) << meaning;
    EXPECT_FALSE(problem["action"].get<std::string>().empty()) << problem.dump();
  }
  EXPECT_TRUE(found) << run.out;
}

INSTANTIATE_TEST_SUITE_P(DoctorStates, DoctorFindsTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoctorTest, FixRepairsLoadBehaviorAndTheDisabledItemAndNothingElse) {
  Healthy();
  SetDword(HKEY_CURRENT_USER, kAddIn, k64, L"LoadBehavior", 2);
  DisableCorvane(L"CORVANE1");
  const std::vector<uint8_t> other = DisabledItemBytes(L"c:\\other\\addin.dll", L"Other Add-in");
  SetBinary(HKEY_CURRENT_USER, kDisabled, L"OTHER1", other);
  SetDword(HKEY_CURRENT_USER, kSecurity, k64, L"AccessVBOM", 0);

  // Asked and declined, or no answer at all: nothing changes.
  for (const char* answer : {"n\n", ""}) {
    const DoctorRun declined = RunCorvaneExeDoctor({"--fix"}, answer);
    EXPECT_NE(declined.out.find("Make these changes?"), std::string::npos) << declined.out;
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kAddIn, L"LoadBehavior"), 2u);
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kDisabled, L"CORVANE1"));
  }

  const DoctorRun fixed = RunCorvaneExeDoctor({"--fix"}, "y\n");
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kAddIn, L"LoadBehavior"), 3u) << fixed.out;
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kDisabled, L"CORVANE1")) << fixed.out;
  // What is not Corvane's, or not the add-in's switch, stays as it was.
  EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, kDisabled, L"OTHER1"));
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kSecurity, L"AccessVBOM"), 0u);
  ASSERT_EQ(fixed.json["repairs"].size(), 2u) << fixed.out;
  EXPECT_NE(fixed.json["repairs"][0].get<std::string>().find("LoadBehavior set to 3 (was 2)"),
            std::string::npos);
  EXPECT_NE(fixed.json["repairs"][1].get<std::string>().find("CORVANE1"), std::string::npos);
  // The report after the repair: only the VBA access is left to the user.
  ASSERT_EQ(fixed.Problems().size(), 1u) << fixed.out;
  EXPECT_EQ(fixed.Problems()[0]["topic"], "vba-access");
  EXPECT_EQ(fixed.exit_code, 1);

  const DoctorRun again = RunCorvaneExeDoctor({"--fix", "--yes"});
  ASSERT_EQ(again.json["repairs"].size(), 1u) << again.out;
  EXPECT_NE(again.json["repairs"][0].get<std::string>().find("nothing to repair"),
            std::string::npos);
}

struct DisabledCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool corvane;
};

std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
  std::vector<uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(uint8_t(c & 0xFF));
    bytes.push_back(uint8_t(c >> 8));
  }
  return bytes;
}

TEST(DoctorDisabledItemsTest, TellsCorvanesEntriesFromOthers) {
  std::vector<uint8_t> cut = DisabledItemBytes(L"c:\\corvane\\corvane.dll", L"Excel Corvane");
  cut.resize(cut.size() - 6);
  std::vector<uint8_t> odd = {2, 0, 0, 0};
  const std::vector<uint8_t> text = Utf16Bytes(L"C:\\Programs\\CORVANE.DLL");
  odd.insert(odd.end(), text.begin(), text.end());
  const DisabledCase cases[] = {
      {"its file", DisabledItemBytes(L"c:\\users\\me\\x64\\corvane.dll", L"Something"), true},
      {"its file in capitals", DisabledItemBytes(L"C:\\X64\\CORVANE.DLL", L""), true},
      {"its friendly name", DisabledItemBytes(L"mscoree.dll", L"Excel Corvane"), true},
      {"its ProgID", DisabledItemBytes(L"corvane.connect", L"x"), true},
      {"another add-in", DisabledItemBytes(L"c:\\other\\addin.dll", L"Other Add-in"), false},
      {"a file named like it", DisabledItemBytes(L"c:\\corvane.dll.bak\\x.dll", L"x"), false},
      {"another layout naming it", odd, true},
      {"cut short", cut, true},
      {"empty", {}, false},
  };
  for (const DisabledCase& c : cases)
    EXPECT_EQ(excel_batch::NamesCorvane(c.bytes), c.corvane) << c.name;
  const auto parsed =
      excel_batch::ParseDisabledItem(DisabledItemBytes(L"c:\\a\\corvane.dll", L"Excel Corvane"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->kind, 1u);
  EXPECT_EQ(parsed->path, L"c:\\a\\corvane.dll");
  EXPECT_EQ(parsed->name, L"Excel Corvane");
  EXPECT_FALSE(excel_batch::ParseDisabledItem(cut));
}

TEST(DoctorUsageTest, BadArgumentsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--yes"}, {"--frobnicate"}, {"--json"}, {"--busy-limit", "0"}}) {
    const DoctorRun run = RunCorvaneExeDoctor(args);
    EXPECT_EQ(run.exit_code, 2) << args[0];
  }
}

// The folders corvane.exe doctor --excel makes below the temporary folder.
std::vector<fs::path> DoctorScratchFolders() {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error))
    if (entry.path().filename().wstring().starts_with(L"corvane-doctor-") &&
        !entry.path().filename().wstring().starts_with(L"corvane-doctor-test"))
      found.push_back(entry.path());
  return found;
}

class DoctorExcelTest : public DoctorTest {
 protected:
  void SetUp() override {
    DoctorTest::SetUp();
    Healthy();
    // The substitute Excel is version 12.0 and trusts access to VBA projects.
    SetDword(HKEY_CURRENT_USER, kOffice + L"\\12.0\\Excel\\Security", k64, L"AccessVBOM", 1);
    // A synced folder, for the check of FullName there.
    const std::wstring provider = L"Software\\SyncEngines\\Providers\\OneDrive\\Personal";
    fs::create_directories(synced_);
    SetString(HKEY_CURRENT_USER, provider, k64, L"MountPoint", synced_.wstring());
    SetString(HKEY_CURRENT_USER, provider, k64, L"UrlNamespace",
              L"https://d.docs.live.net/0123456789abcdef/");
  }
  void TearDown() override {
    UnregisterSubstituteExcel();
    DoctorTest::TearDown();
  }
  const fs::path synced_ = folder_.path() / "OneDrive";
};

TEST_F(DoctorExcelTest, TheSubstituteExcelBehavesAsAssumed) {
  ASSERT_TRUE(RegisterSubstituteExcel());
  const DoctorRun run = RunCorvaneExeDoctor({"--excel", "--excel-progid", kTestProgId});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  ASSERT_TRUE(run.json["excel"]["started"].get<bool>()) << run.out;
  // What the substitute Excel cannot be asked, by name; everything else as assumed.
  const std::set<std::string> unanswerable = {
      "Find(\"*\", xlFormulas, xlPart, xlByRows, xlPrevious) with the last rows hidden",
      "Error 18's text",
      "moving a group of sheets that holds a table",
  };
  std::set<std::string> not_answered;
  int as_assumed = 0;
  for (const nlohmann::json& check : run.json["excel"]["checks"]) {
    const std::string verdict = check["verdict"];
    if (verdict == "not answered") not_answered.insert(check["name"].get<std::string>());
    if (verdict == "as assumed") ++as_assumed;
    EXPECT_NE(verdict, "differs") << check.dump();
  }
  EXPECT_EQ(not_answered, unanswerable) << run.out;
  EXPECT_EQ(as_assumed, 11) << run.out;
  EXPECT_EQ(SubstituteExcelProcessesLeft(), 0);
  EXPECT_TRUE(DoctorScratchFolders().empty());
  EXPECT_TRUE(fs::is_empty(synced_)) << "the scratch folder in the synced folder is left";
}

TEST_F(DoctorExcelTest, AFailedCallIsADifferenceAndLeavesNothingBehind) {
  for (const char* fail : {"*:2", "*:12"}) {
    ASSERT_TRUE(RegisterSubstituteExcel({"--fail", fail}));
    const DoctorRun run = RunCorvaneExeDoctor({"--excel", "--excel-progid", kTestProgId});
    EXPECT_EQ(run.exit_code, 1) << fail << '\n' << run.out;
    int differs = 0;
    for (const nlohmann::json& check : run.json["excel"]["checks"])
      if (check["verdict"] == "differs") ++differs;
    EXPECT_GE(differs, 1) << run.out;
    EXPECT_EQ(SubstituteExcelProcessesLeft(), 0) << fail;
    EXPECT_TRUE(DoctorScratchFolders().empty()) << fail;
  }
}

TEST_F(DoctorExcelTest, AnExcelThatDoesNotStartIsReported) {
  const DoctorRun run = RunCorvaneExeDoctor({"--excel", "--excel-progid", "Corvane.NoSuchExcel"});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_FALSE(run.json["excel"]["started"].get<bool>());
  EXPECT_NE(run.json["excel"]["answered_by"].get<std::string>().find("could not be started"),
            std::string::npos);
  EXPECT_TRUE(DoctorScratchFolders().empty());
}

}  // namespace
}  // namespace corvane::excel_batch
