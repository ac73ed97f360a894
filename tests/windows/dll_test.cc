// Corvane.dll as COM and Excel see it: its exports, registration, class, type library and
// version resource.
#include <gtest/gtest.h>
#include <windows.h>

#include "addin/com/corvane_ids.h"
#include "addin/com/registration.h"
#include "created_connect.h"
#include "host/com/com_ptr.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_bstr.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "registry_dump.h"
#include "test_paths.h"
#include "tests/support/recording_host_object.h"

namespace corvane::addin::com {
namespace {

using host::com::ComPtr;
using host::com::UniqueBstr;
using host::com::UniqueVariant;
using test_support::DllPath;
using test_support::RegistryKeyExists;
using test_support::RegistryString;

const std::wstring kMachineClass =
    L"Software\\Classes\\CLSID\\{E52E3932-1A70-47EF-A32E-EE0C5FE81A42}";
const std::wstring kUserClass = kMachineClass;  // the same path below HKCU
constexpr wchar_t kAddIn[] = L"Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect";

// The DLL loaded by this test, and its four exports.
struct Dll {
  HMODULE module = LoadLibraryW(DllPath().c_str());
  template <typename F>
  F* Export(const char* name) const {
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  HRESULT Register() const { return Export<HRESULT STDAPICALLTYPE()>("DllRegisterServer")(); }
  HRESULT Unregister() const { return Export<HRESULT STDAPICALLTYPE()>("DllUnregisterServer")(); }
  HRESULT CanUnloadNow() const { return Export<HRESULT STDAPICALLTYPE()>("DllCanUnloadNow")(); }
  HRESULT GetClassObject(REFCLSID id, REFIID iid, void** out) const {
    return Export<HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**)>("DllGetClassObject")(id, iid,
                                                                                         out);
  }
  ~Dll() { FreeLibrary(module); }
};

LSTATUS Refused(HKEY* classes) {
  *classes = nullptr;
  return ERROR_ACCESS_DENIED;
}

bool MachineRegistered() {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineClass);
}

TEST(DllTest, ExportsExactlyTheFourFunctions) {
  Dll dll;
  ASSERT_NE(dll.module, nullptr);
  const auto* base = reinterpret_cast<const BYTE*>(dll.module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::vector<std::string> exported;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    exported.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  EXPECT_EQ(exports->NumberOfFunctions, 4u);
  EXPECT_EQ(exported, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                                "DllRegisterServer", "DllUnregisterServer"}));
}

TEST(DllTest, Regsvr32RegistersAndUnregistersMachineWide) {
  const std::wstring dll = DllPath();
  ASSERT_EQ(test_support::RunProgram(L"regsvr32.exe /s \"" + dll + L"\""), 0);
  EXPECT_TRUE(MachineRegistered());
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kMachineClass + L"\\InprocServer32", L""), dll);
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kAddIn, L"FriendlyName"), L"Excel Corvane");
  CLSID found = {};
  EXPECT_EQ(CLSIDFromProgID(L"Corvane.Connect", &found), S_OK);
  EXPECT_EQ(found, CLSID_Connect);
  ComPtr<ITypeLib> library;
  EXPECT_EQ(LoadRegTypeLib(LIBID_Corvane, 1, 0, 0, library.put()), S_OK);

  ASSERT_EQ(test_support::RunProgram(L"regsvr32.exe /u /s \"" + dll + L"\""), 0);
  EXPECT_FALSE(MachineRegistered());
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kAddIn));
  EXPECT_NE(CLSIDFromProgID(L"Corvane.Connect", &found), S_OK);
}

TEST(DllTest, WithoutRightsToTheMachineTheClassesAreRegisteredForTheUser) {
  const std::wstring dll = DllPath();
  ASSERT_FALSE(MachineRegistered());
  ASSERT_EQ(RegisterServer(dll, Refused), S_OK);
  EXPECT_FALSE(MachineRegistered());
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUserClass + L"\\InprocServer32", L""), dll);
  EXPECT_EQ(RegistryString(HKEY_CURRENT_USER, kUserClass + L"\\InprocServer32", L"ThreadingModel"),
            L"Apartment");
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, kAddIn));

  EXPECT_EQ(UnregisterServer(dll, Refused), S_OK);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUserClass));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kAddIn));
}

TEST(DllTest, AMachineRegistrationThatCannotBeRemovedIsAFailure) {
  const std::wstring dll = DllPath();
  ASSERT_EQ(RegisterServer(dll), S_OK);
  EXPECT_EQ(UnregisterServer(dll, Refused), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(MachineRegistered());
  EXPECT_EQ(UnregisterServer(dll), S_OK);
  EXPECT_FALSE(MachineRegistered());
}

TEST(DllTest, ARegistrationThatCannotBeWrittenReturnsAFailure) {
  Dll dll;
  // A volatile Addins key takes no lasting subkey: the add-in entry cannot be written.
  const std::wstring addins = L"Software\\Microsoft\\Office\\Excel\\Addins";
  test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, addins);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, addins.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_EQ(dll.Register(), HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));

  test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, addins);
  EXPECT_EQ(dll.Unregister(), S_OK);
  EXPECT_FALSE(MachineRegistered());
}

TEST(DllTest, GetClassObjectRefusesEveryOtherClass) {
  Dll dll;
  const CLSID other = {
      0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
  void* factory = reinterpret_cast<void*>(0xdeadbeef);
  EXPECT_EQ(dll.GetClassObject(other, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  factory = reinterpret_cast<void*>(0xdeadbeef);
  EXPECT_EQ(dll.GetClassObject(IID__Connect, IID_IClassFactory, &factory),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
}

TEST(DllTest, CanUnloadNowOnlyWithoutObjectsAndLocks) {
  Dll dll;
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(dll.GetClassObject(CLSID_Connect, IID_IClassFactory, factory.put_void()), S_OK);
  EXPECT_EQ(dll.CanUnloadNow(), S_OK);  // holding the factory alone does not keep the DLL

  ComPtr<IUnknown> first, second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, first.put_void()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, second.put_void()), S_OK);
  EXPECT_NE(first.get(), second.get());  // each creation makes a new Connect
  EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
  first.reset();
  EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
  second.reset();
  EXPECT_EQ(dll.CanUnloadNow(), S_OK);

  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(dll.CanUnloadNow(), S_OK);

  ComPtr<IUnknown> aggregated;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.get()), IID_IUnknown,
                                    aggregated.put_void()),
            CLASS_E_NOAGGREGATION);
}

TEST(DllTest, TheVersionResourceNamesTheProductAndSaysItRegistersItself) {
  const std::wstring dll = DllPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(dll.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } strings[] = {{L"FileVersion", L"1.00"},
                 {L"ProductVersion", L"1.00"},
                 {L"ProductName", L"Corvane"},
                 {L"InternalName", L"Corvane"},
                 {L"OriginalFilename", L"Corvane.dll"},
                 {L"OLESelfRegister", L""}};
  for (const auto& expected : strings) {
    SCOPED_TRACE(host::com::UniqueBstr(expected.name).ToUtf8());
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + expected.name;
    ASSERT_TRUE(
        VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), expected.value);
  }
}

// _Connect in the type library the DLL carries: its members in their order and kinds.
TEST(DllTest, TheTypeLibraryDescribesConnectAndItsSevenMembersInOrder) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(LoadTypeLibEx(DllPath().c_str(), REGKIND_NONE, library.put()), S_OK);
  UniqueBstr name, help;
  ASSERT_EQ(library->GetDocumentation(-1, name.put(), help.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(name.ToUtf8(), "Corvane");
  EXPECT_EQ(help.ToUtf8(), "Reduce xl file Size");
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, LIBID_Corvane);
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0u);
  library->ReleaseTLibAttr(attributes);

  ComPtr<ITypeInfo> dispatch_info;
  ASSERT_EQ(library->GetTypeInfoOfGuid(IID__Connect, dispatch_info.put()), S_OK);
  TYPEATTR* type = nullptr;
  ASSERT_EQ(dispatch_info->GetTypeAttr(&type), S_OK);
  const WORD flags = type->wTypeFlags;
  dispatch_info->ReleaseTypeAttr(type);
  for (WORD flag :
       {TYPEFLAG_FDUAL, TYPEFLAG_FHIDDEN, TYPEFLAG_FNONEXTENSIBLE, TYPEFLAG_FDISPATCHABLE})
    EXPECT_NE(flags & flag, 0) << "type flag " << flag << " of " << flags;

  // The vtable side of the dual interface.
  HREFTYPE vtable_reference = 0;
  ASSERT_EQ(dispatch_info->GetRefTypeOfImplType(-1, &vtable_reference), S_OK);
  ComPtr<ITypeInfo> vtable_info;
  ASSERT_EQ(dispatch_info->GetRefTypeInfo(vtable_reference, vtable_info.put()), S_OK);
  const struct {
    const char* name;
    INVOKEKIND kind;
    SHORT parameters;
  } members[] = {{"OfficeApp", INVOKE_PROPERTYGET, 1},
                 {"OfficeApp", INVOKE_PROPERTYPUTREF, 1},
                 {"FormDisplayed", INVOKE_PROPERTYGET, 1},
                 {"FormDisplayed", INVOKE_PROPERTYPUT, 1},
                 {"CreateAddInCommandBarButton", INVOKE_FUNC, 4},
                 {"Hide", INVOKE_FUNC, 0},
                 {"Show", INVOKE_FUNC, 0}};
  ASSERT_EQ(vtable_info->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_INTERFACE);
  EXPECT_EQ(type->cFuncs, 7);
  for (WORD flag : {TYPEFLAG_FDUAL, TYPEFLAG_FHIDDEN, TYPEFLAG_FOLEAUTOMATION})
    EXPECT_NE(type->wTypeFlags & flag, 0) << "type flag " << flag << " of " << type->wTypeFlags;
  vtable_info->ReleaseTypeAttr(type);
  for (UINT i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    FUNCDESC* function = nullptr;
    ASSERT_EQ(vtable_info->GetFuncDesc(i, &function), S_OK);
    UniqueBstr member;
    UINT count = 0;
    vtable_info->GetNames(function->memid, member.put(), 1, &count);
    EXPECT_EQ(member.ToUtf8(), members[i].name);
    EXPECT_EQ(function->invkind, members[i].kind);
    EXPECT_EQ(function->cParams, members[i].parameters);
    EXPECT_EQ(function->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
    EXPECT_EQ(function->elemdescFunc.tdesc.vt, VT_HRESULT);
    vtable_info->ReleaseFuncDesc(function);
  }

  ComPtr<ITypeInfo> class_info;
  ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_Connect, class_info.put()), S_OK);
  ASSERT_EQ(class_info->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_COCLASS);
  EXPECT_NE(type->wTypeFlags & TYPEFLAG_FCANCREATE, 0);
  EXPECT_EQ(type->cImplTypes, 1);
  class_info->ReleaseTypeAttr(type);
}

// A registered Connect, created by its ProgID.
class ConnectClassTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(RegisterServer(DllPath()), S_OK); }
  static void TearDownTestSuite() { UnregisterServer(DllPath()); }

  static ComPtr<IDispatch> Create() { return test_support::CreateConnectByProgId<IDispatch>(); }
  static DISPID IdOf(IDispatch* dispatch, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 1033, &id), S_OK) << name;
    return id;
  }
  // The property id read into value.
  static HRESULT GetProperty(IDispatch* dispatch, DISPID id, UniqueVariant& value) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return dispatch->Invoke(id, IID_NULL, 1033, DISPATCH_PROPERTYGET, &none, value.Receive(),
                            nullptr, nullptr);
  }
  // The property id set to value, by DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF.
  static HRESULT SetProperty(IDispatch* dispatch, DISPID id, WORD flags, VARIANT& value) {
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS put = {&value, &put_id, 1, 1};
    return dispatch->Invoke(id, IID_NULL, 1033, flags, &put, nullptr, nullptr, nullptr);
  }
};

TEST_F(ConnectClassTest, IDispatchServesThePublicMembersFromTheTypeLibrary) {
  ComPtr<IDispatch> connect = Create();
  ASSERT_TRUE(connect);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(connect->GetTypeInfo(0, 1033, info.put()), S_OK);
  UniqueBstr name;
  info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr);
  EXPECT_EQ(name.ToUtf8(), "_Connect");

  const DISPID form_displayed = IdOf(connect.get(), L"FormDisplayed");
  UniqueVariant value;
  ASSERT_EQ(GetProperty(connect.get(), form_displayed, value), S_OK);
  EXPECT_EQ(value.vt(), VT_BOOL);
  EXPECT_EQ(V_BOOL(&value.get()), VARIANT_FALSE);  // starts false

  UniqueVariant yes;
  V_VT(yes.Receive()) = VT_BOOL;
  V_BOOL(&yes.get()) = VARIANT_TRUE;
  ASSERT_EQ(SetProperty(connect.get(), form_displayed, DISPATCH_PROPERTYPUT, yes.get()), S_OK);
  ASSERT_EQ(GetProperty(connect.get(), form_displayed, value), S_OK);
  EXPECT_EQ(V_BOOL(&value.get()), VARIANT_TRUE);

  // OfficeApp holds the object it is given, by reference.
  auto host_app = std::make_shared<test_support::RecordingHostObject>("Application");
  UniqueVariant app;
  V_VT(app.Receive()) = VT_DISPATCH;
  V_DISPATCH(&app.get()) = host::com::DispatchBridge::Present(host_app).Detach();
  const DISPID office_app = IdOf(connect.get(), L"OfficeApp");
  ASSERT_EQ(SetProperty(connect.get(), office_app, DISPATCH_PROPERTYPUTREF, app.get()), S_OK);
  ASSERT_EQ(GetProperty(connect.get(), office_app, value), S_OK);
  ASSERT_EQ(value.vt(), VT_DISPATCH);
  EXPECT_EQ(host::com::ObjectFromCom(V_DISPATCH(&value.get())).get(), host_app.get());

  for (const wchar_t* member : {L"CreateAddInCommandBarButton", L"Hide", L"Show"})
    EXPECT_GT(IdOf(connect.get(), member), 0);
  DISPID unknown = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"OnConnection")};
  EXPECT_EQ(connect->GetIDsOfNames(IID_NULL, names, 1, 1033, &unknown), DISP_E_UNKNOWNNAME);
}

TEST_F(ConnectClassTest, TheVtableAndTheConnectionInterfaceAreOneObject) {
  ComPtr<IDispatch> dispatch = Create();
  ASSERT_TRUE(dispatch);
  ComPtr<_Connect> connect = dispatch.As<_Connect>();
  ASSERT_TRUE(connect);
  EXPECT_EQ(static_cast<IDispatch*>(connect.get()), dispatch.get());  // IDispatch is _Connect's

  VARIANT_BOOL displayed = 0x1234;
  ASSERT_EQ(connect->get_FormDisplayed(&displayed), S_OK);
  EXPECT_EQ(displayed, VARIANT_FALSE);
  ASSERT_EQ(connect->put_FormDisplayed(VARIANT_TRUE), S_OK);
  ASSERT_EQ(connect->get_FormDisplayed(&displayed), S_OK);
  EXPECT_EQ(displayed, VARIANT_TRUE);
  IDispatch* app = reinterpret_cast<IDispatch*>(0xdeadbeef);
  ASSERT_EQ(connect->get_OfficeApp(&app), S_OK);
  EXPECT_EQ(app, nullptr);  // Nothing before connection

  ComPtr<IDTExtensibility2> extensibility = dispatch.As<IDTExtensibility2>();
  ASSERT_TRUE(extensibility);
  EXPECT_EQ(extensibility.As<IUnknown>().get(), dispatch.As<IUnknown>().get());
  EXPECT_EQ(extensibility->OnAddInsUpdate(nullptr), S_OK);
  EXPECT_EQ(extensibility->OnStartupComplete(nullptr), S_OK);
  EXPECT_EQ(extensibility->OnBeginShutdown(nullptr), S_OK);
  EXPECT_TRUE(dispatch.As<ISupportErrorInfo>());
}

}  // namespace
}  // namespace corvane::addin::com
