// The Corvane button on the ribbon, against Corvane.dll as Excel uses it: IRibbonExtensibility
// from the connected add-in object, its markup read by an XML parser of the system's own
// (MSXML), and the markup's callbacks invoked by name through the object's IDispatch with a
// stand-in for the ribbon's control.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "addin/com/corvane_ids.h"
#include "addin/com/registration.h"
#include "addin/com/ribbon_callbacks.h"
#include "created_connect.h"
#include "dialog/win32/dialog_resources.h"
#include "dialog/win32/frm_add_in_layout.h"
#include "dialog_windows.h"
#include "excel_main_window.h"
#include "host/automation_error.h"
#include "host/com/com_dispatch.h"
#include "host/com/com_ptr.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_bstr.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "host/dispatch.h"
#include "message_pump.h"
#include "sim/sim.h"
#include "test_paths.h"
#include "tests/support/recording_host_object.h"
#include "winapi/utf16.h"

namespace corvane::addin::com {
namespace {

using host::Variant;
using host::com::ComPtr;
using host::com::UniqueBstr;
using host::com::UniqueVariant;
using test_support::Pump;

// {000C0396-0000-0000-C000-000000000046}
constexpr IID kRibbonExtensibility = {
    0x000C0396, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr char kCustomUiNamespace[] = "http://schemas.microsoft.com/office/2006/01/customui";
constexpr char kOneWorkbook[] = R"({"format": "corvane-workbook", "version": 1,
    "sheets": [{"name": "Data", "cells": {"A1": 1}}]})";

struct EmptyCustom {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ~EmptyCustom() { SafeArrayDestroy(array); }
};

// One element of the markup, as MSXML read it.
struct Element {
  std::string namespace_uri;
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Element> children;

  const Element* Child(const std::string& child_name) const {
    for (const Element& child : children)
      if (child.name == child_name) return &child;
    return nullptr;
  }
};

// A property of a DOM node, read as Visual Basic reads it; a failure names the property.
Variant Property(const host::Object& node, const char* member,
                 std::initializer_list<Variant> args = {}) {
  try {
    return host::Call(node, member, args);
  } catch (const std::exception& failure) {
    ADD_FAILURE() << member << ": " << failure.what();
    return Variant();
  }
}

Element ReadElement(const host::Object& node) {
  Element element;
  element.namespace_uri = Property(node, "namespaceURI").ToText();
  element.name = Property(node, "baseName").ToText();
  const host::Object attributes = Property(node, "attributes").ToObject();
  for (const Variant& item : host::Items(attributes)) {
    const host::Object attribute = item.ToObject();
    element.attributes[Property(attribute, "nodeName").ToText()] =
        Property(attribute, "text").ToText();
  }
  for (const Variant& item : host::Items(Property(node, "childNodes").ToObject())) {
    const host::Object child = item.ToObject();
    if (Property(child, "nodeType").ToLong() == 1) element.children.push_back(ReadElement(child));
  }
  return element;
}

// The markup's root element; fails the test when MSXML does not accept it as XML.
Element ParseMarkup(const std::string& xml) {
  CLSID document_class = {};
  EXPECT_EQ(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &document_class), S_OK);
  ComPtr<IDispatch> document;
  EXPECT_EQ(CoCreateInstance(document_class, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             document.put_void()),
            S_OK);
  if (!document) return {};
  const host::Object dom = host::com::ComDispatch::Wrap(document);
  EXPECT_EQ(host::Call(dom, "loadXML", {Variant(xml)}), Variant(true))
      << host::Get(host::Get(dom, "parseError").ToObject(), "reason").ToText();
  const Variant root = host::Get(dom, "documentElement");
  if (!root.IsObject() || root.ToObject() == nullptr) return {};
  return ReadElement(root.ToObject());
}

// Every callback the markup names: attribute name (onAction, getImage, ...) to procedure.
void CollectCallbacks(const Element& element, std::multimap<std::string, std::string>& found) {
  for (const auto& [attribute, value] : element.attributes)
    if (attribute.rfind("on", 0) == 0 || attribute.rfind("get", 0) == 0 || attribute == "loadImage")
      found.emplace(attribute, value);
  for (const Element& child : element.children) CollectCallbacks(child, found);
}

DISPID IdOfName(IDispatch* dispatch, const std::string& name, HRESULT expected = S_OK) {
  std::wstring wide = winapi::Utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = 12345;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 1033, &id), expected) << name;
  return id;
}

class RibbonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(RegisterServer(test_support::DllPath()), S_OK); }
  static void TearDownTestSuite() { EXPECT_EQ(UnregisterServer(test_support::DllPath()), S_OK); }

  RibbonTest() {
    excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
    add_in_->Returns("ProgId", Variant("Corvane.Connect"));
    control_->Returns("Id", Variant("CorvaneButton"));
    control_->Returns("Tag", Variant(""));
  }
  ~RibbonTest() override {
    if (connect_) Disconnect();
    connect_.reset();
    Pump();
  }

  void Connect() {
    connect_ = test_support::CreateConnectByProgId<IDTExtensibility2>();
    ASSERT_TRUE(connect_);
    ComPtr<IDispatch> app = host::com::DispatchBridge::Present(excel_->Application());
    ComPtr<IDispatch> add_in = host::com::DispatchBridge::Present(add_in_);
    EmptyCustom custom;
    ASSERT_EQ(connect_->OnConnection(app.get(), ext_cm_Startup, add_in.get(), &custom.array), S_OK);
    Pump();
  }
  void Disconnect() {
    EmptyCustom custom;
    EXPECT_EQ(connect_->OnDisconnection(ext_dm_HostShutdown, &custom.array), S_OK);
    Pump();
  }

  ComPtr<IRibbonExtensibility> Ribbon() const {
    ComPtr<IRibbonExtensibility> ribbon;
    EXPECT_EQ(connect_->QueryInterface(kRibbonExtensibility, ribbon.put_void()), S_OK);
    return ribbon;
  }
  // The object's own IDispatch, through which the ribbon calls back.
  ComPtr<IDispatch> ObjectDispatch() const {
    ComPtr<IDispatch> dispatch;
    EXPECT_EQ(connect_->QueryInterface(IID_IDispatch, dispatch.put_void()), S_OK);
    return dispatch;
  }

  std::string CustomUi(const wchar_t* ribbon_id) const {
    const UniqueBstr id(ribbon_id);
    UniqueBstr xml;
    EXPECT_EQ(Ribbon()->GetCustomUI(id.get(), xml.put()), S_OK);
    return winapi::Utf16ToUtf8(xml.get() != nullptr ? xml.get() : L"");
  }
  std::multimap<std::string, std::string> Callbacks() const {
    std::multimap<std::string, std::string> found;
    CollectCallbacks(ParseMarkup(CustomUi(L"Microsoft.Excel.Workbook")), found);
    return found;
  }
  std::string Callback(const std::string& attribute) const {
    const auto callbacks = Callbacks();
    const auto found = callbacks.find(attribute);
    return found == callbacks.end() ? "" : found->second;
  }

  // Invokes a callback of the markup by name as the ribbon does: the control as its argument.
  HRESULT InvokeCallback(IDispatch* dispatch, const std::string& attribute, VARIANT* result,
                         EXCEPINFO* excep_info = nullptr) const {
    const DISPID id = IdOfName(dispatch, Callback(attribute));
    UniqueVariant control = host::com::ToComVariant(Variant(host::Object(control_)));
    DISPPARAMS params = {&control.get(), nullptr, 1, 0};
    UINT argument_error = 0;
    return dispatch->Invoke(id, IID_NULL, 1033, DISPATCH_METHOD, &params, result, excep_info,
                            &argument_error);
  }
  HRESULT ClickOnTheRibbon() const {
    UniqueVariant result;
    const HRESULT clicked = InvokeCallback(ObjectDispatch().get(), "onAction", result.Receive());
    Pump();
    return clicked;
  }

  std::vector<HWND> Dialogs() const { return test_support::DialogWindows(main_.get()); }
  bool FormDisplayed() const { return test_support::FormDisplayedOf(connect_); }

  test_support::ExcelMainWindow main_;
  std::unique_ptr<sim::Excel> excel_ = std::make_unique<sim::Excel>();
  std::shared_ptr<test_support::RecordingHostObject> add_in_ =
      std::make_shared<test_support::RecordingHostObject>("COMAddIn");
  std::shared_ptr<test_support::RecordingHostObject> control_ =
      std::make_shared<test_support::RecordingHostObject>("IRibbonControl");
  ComPtr<IDTExtensibility2> connect_;
};

TEST_F(RibbonTest, TheConnectedAddInGivesIRibbonExtensibilityAsTheSameObject) {
  Connect();
  const ComPtr<IRibbonExtensibility> ribbon = Ribbon();
  ASSERT_TRUE(ribbon);
  ComPtr<IUnknown> through_ribbon, through_connect;
  ASSERT_EQ(ribbon->QueryInterface(IID_IUnknown, through_ribbon.put_void()), S_OK);
  ASSERT_EQ(connect_->QueryInterface(IID_IUnknown, through_connect.put_void()), S_OK);
  EXPECT_EQ(through_ribbon.get(), through_connect.get());
  ComPtr<ISupportErrorInfo> error_info;
  ASSERT_EQ(ribbon->QueryInterface(IID_ISupportErrorInfo, error_info.put_void()), S_OK);
  EXPECT_EQ(error_info->InterfaceSupportsErrorInfo(kRibbonExtensibility), S_OK);
}

TEST_F(RibbonTest, TheWorkbookRibbonGetsAGroupAtTheEndOfTheHomeTabWithOneLargeButton) {
  Connect();
  const Element root = ParseMarkup(CustomUi(L"Microsoft.Excel.Workbook"));
  EXPECT_EQ(root.name, "customUI");
  EXPECT_EQ(root.namespace_uri, kCustomUiNamespace);
  const Element* ribbon = root.Child("ribbon");
  ASSERT_NE(ribbon, nullptr);
  const Element* tabs = ribbon->Child("tabs");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->children.size(), 1u);
  const Element& tab = tabs->children[0];
  EXPECT_EQ(tab.name, "tab");
  EXPECT_EQ(tab.attributes, (std::map<std::string, std::string>{{"idMso", "TabHome"}}));
  ASSERT_EQ(tab.children.size(), 1u);
  const Element& group = tab.children[0];
  EXPECT_EQ(group.name, "group");
  EXPECT_EQ(group.attributes.at("label"), "Corvane");
  // Neither insertAfterMso nor insertBeforeMso: after the tab's last group.
  EXPECT_EQ(group.attributes.size(), 2u);
  ASSERT_EQ(group.children.size(), 1u);
  const Element& button = group.children[0];
  EXPECT_EQ(button.name, "button");
  EXPECT_EQ(button.namespace_uri, kCustomUiNamespace);
  EXPECT_EQ(button.attributes.at("label"), "Corvane");
  EXPECT_EQ(button.attributes.at("size"), "large");
  EXPECT_FALSE(button.attributes.at("screentip").empty());
  EXPECT_GT(button.attributes.at("supertip").size(), button.attributes.at("screentip").size());
  EXPECT_EQ(button.attributes.count("image") + button.attributes.count("imageMso"), 0u);
}

TEST_F(RibbonTest, EveryOtherRibbonGetsNoMarkup) {
  Connect();
  for (const wchar_t* id : {L"Microsoft.Outlook.Mail.Read", L"microsoft.excel.workbook", L""}) {
    SCOPED_TRACE(winapi::Utf16ToUtf8(id));
    EXPECT_EQ(CustomUi(id), "");
  }
}

TEST_F(RibbonTest, GetCustomUIAnswersLateBoundCallsThroughItsOwnDispatch) {
  Connect();
  const ComPtr<IRibbonExtensibility> ribbon = Ribbon();
  ASSERT_TRUE(ribbon);
  IDispatch* dispatch = ribbon.get();
  EXPECT_EQ(IdOfName(dispatch, "GetCustomUI"), 1);
  UniqueVariant ribbon_id = host::com::ToComVariant(Variant("Microsoft.Excel.Workbook"));
  DISPPARAMS params = {&ribbon_id.get(), nullptr, 1, 0};
  UniqueVariant result;
  ASSERT_EQ(dispatch->Invoke(1, IID_NULL, 1033, DISPATCH_METHOD, &params, result.Receive(), nullptr,
                             nullptr),
            S_OK);
  ASSERT_EQ(V_VT(&result.get()), VT_BSTR);
  EXPECT_EQ(winapi::Utf16ToUtf8(V_BSTR(&result.get())), CustomUi(L"Microsoft.Excel.Workbook"));
}

// The callbacks are answered by name both on the object's IDispatch (which stays _Connect's,
// described by its type library alone) and on IRibbonExtensibility's.
TEST_F(RibbonTest, TheMarkupNamesExactlyTheCallbacksTheObjectAnswers) {
  Connect();
  const auto callbacks = Callbacks();
  ASSERT_EQ(callbacks.size(), 2u);
  ASSERT_EQ(callbacks.count("onAction"), 1u);
  ASSERT_EQ(callbacks.count("getImage"), 1u);
  EXPECT_NE(Callback("onAction"), Callback("getImage"));
  const ComPtr<IDispatch> object = ObjectDispatch();
  const ComPtr<IRibbonExtensibility> ribbon = Ribbon();
  for (const auto& [attribute, name] : callbacks) {
    SCOPED_TRACE(name);
    const DISPID id = IdOfName(object.get(), name);
    EXPECT_EQ(IdOfName(ribbon.get(), name), id);
    for (DISPID connect_member = 1; connect_member <= 5; ++connect_member)
      EXPECT_NE(id, connect_member);
  }
  EXPECT_EQ(IdOfName(object.get(), "Show"), 5);  // _Connect's members as before
  UINT type_infos = 0;
  ASSERT_EQ(object->GetTypeInfoCount(&type_infos), S_OK);
  ASSERT_EQ(type_infos, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(object->GetTypeInfo(0, 1033, info.put()), S_OK);
  for (const auto& [attribute, name] : callbacks) {  // the type library knows none of them
    std::wstring wide = winapi::Utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    MEMBERID member = 0;
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &member), DISP_E_UNKNOWNNAME) << name;
  }
}

TEST_F(RibbonTest, OnActionOpensTheDialogTheToolsButtonOpensAndBringsItForward) {
  excel_->NewWorkbookFromJson(kOneWorkbook);
  Connect();

  ASSERT_EQ(ClickOnTheRibbon(), S_OK);
  std::vector<HWND> dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  const HWND dialog = dialogs[0];
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(GetAncestor(dialog, GA_PARENT), main_.get());
  EXPECT_TRUE(FormDisplayed());
  SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck1), BM_CLICK, 0, 0);

  // Another window over it; the second action brings the same dialog, as it is, to the front.
  const HWND cover = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 400,
                                     main_.get(), nullptr, nullptr, nullptr);
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_EQ(GetWindow(main_.get(), GW_CHILD), cover);
  ASSERT_EQ(ClickOnTheRibbon(), S_OK);
  EXPECT_EQ(Dialogs(), std::vector<HWND>{dialog});
  EXPECT_EQ(GetWindow(main_.get(), GW_CHILD), dialog);
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, dialog::win32::kCheck1), BM_GETCHECK, 0, 0),
            BST_CHECKED);

  // The "&Corvane" button on the Tools bar finds that same dialog, and still works on its own.
  EXPECT_FALSE(excel_->ClickControl("Tools", "Corvane"));
  Pump();
  EXPECT_EQ(Dialogs(), std::vector<HWND>{dialog});
  SendMessageW(GetDlgItem(dialog, dialog::win32::kCancelButton), BM_CLICK, 0, 0);
  Pump();
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(excel_->ClickControl("Tools", "Corvane"));
  Pump();
  EXPECT_EQ(Dialogs().size(), 1u);
  DestroyWindow(cover);
}

TEST_F(RibbonTest, OnActionDoesNothingWithoutAnOpenWorkbookOrAConnection) {
  struct Case {
    const char* name;
    bool workbook;
    bool disconnected;
  };
  for (const Case& c :
       {Case{"no workbook open", false, false}, Case{"after disconnection", true, true}}) {
    SCOPED_TRACE(c.name);
    excel_ = std::make_unique<sim::Excel>();
    excel_->SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_.get())));
    if (c.workbook) excel_->NewWorkbookFromJson(kOneWorkbook);
    Connect();
    if (c.disconnected) Disconnect();

    EXPECT_EQ(ClickOnTheRibbon(), S_OK);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(FormDisplayed());
    if (!c.disconnected) Disconnect();
    connect_.reset();
  }
}

// Where Excel cannot say whether a workbook is open, the dialog opens and its own checks tell.
TEST_F(RibbonTest, OnActionOpensTheDialogWhenExcelCannotSayWhetherAWorkbookIsOpen) {
  excel_->NewWorkbookFromJson(kOneWorkbook);
  Connect();
  excel_->instruments().FailMember("ActiveWorkbook", 1004, "Application-defined error.");
  EXPECT_EQ(ClickOnTheRibbon(), S_OK);
  EXPECT_EQ(Dialogs().size(), 1u);
  excel_->instruments().ClearFaults();
}

// Drawn by GDI on black and on white, the icon shows its colour where both agree and lets the
// background through where they differ: the picture must be opaque and transparent there.
TEST_F(RibbonTest, GetImageGivesTheIconAtThirtyTwoPixelsWithItsTransparency) {
  Connect();
  UniqueVariant result;
  ASSERT_EQ(InvokeCallback(ObjectDispatch().get(), "getImage", result.Receive()), S_OK);
  ASSERT_EQ(V_VT(&result.get()), VT_DISPATCH);
  ComPtr<IPicture> picture;
  ASSERT_EQ(V_DISPATCH(&result.get())->QueryInterface(IID_IPicture, picture.put_void()), S_OK);
  ComPtr<IPictureDisp> picture_disp;
  EXPECT_EQ(picture->QueryInterface(IID_IPictureDisp, picture_disp.put_void()), S_OK);
  SHORT type = 0;
  ASSERT_EQ(picture->get_Type(&type), S_OK);
  ASSERT_EQ(type, PICTYPE_BITMAP);
  OLE_HANDLE handle = 0;
  ASSERT_EQ(picture->get_Handle(&handle), S_OK);
  const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
  BITMAP shape = {};
  ASSERT_EQ(GetObjectW(bitmap, sizeof(shape), &shape), static_cast<int>(sizeof(shape)));
  EXPECT_EQ(shape.bmWidth, 32);
  EXPECT_EQ(std::abs(shape.bmHeight), 32);
  EXPECT_EQ(shape.bmBitsPixel, 32);

  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  std::vector<uint32_t> pixels(32 * 32);
  ASSERT_EQ(GetDIBits(screen, bitmap, 0, 32, pixels.data(), &info, DIB_RGB_COLORS), 32);

  // The same icon, from this program's copy of the resources.
  const auto icon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_FRMADDIN),
                                    IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  ASSERT_NE(icon, nullptr);
  auto drawn_on = [&](COLORREF background) {
    std::vector<uint32_t> drawn(32 * 32);
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, canvas);
    RECT all = {0, 0, 32, 32};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::copy_n(static_cast<uint32_t*>(bits), drawn.size(), drawn.begin());
    SelectObject(dc, previous);
    DeleteObject(brush);
    DeleteDC(dc);
    DeleteObject(canvas);
    return drawn;
  };
  const std::vector<uint32_t> on_black = drawn_on(RGB(0, 0, 0));
  const std::vector<uint32_t> on_white = drawn_on(RGB(255, 255, 255));
  DestroyIcon(icon);
  ReleaseDC(nullptr, screen);

  int opaque = 0, transparent = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    SCOPED_TRACE(i);
    const uint32_t alpha = pixels[i] >> 24;
    if ((on_black[i] & 0xFFFFFF) == (on_white[i] & 0xFFFFFF)) {
      ++opaque;
      EXPECT_EQ(alpha, 0xFFu);
      EXPECT_EQ(pixels[i] & 0xFFFFFF, on_black[i] & 0xFFFFFF);
    } else {
      ++transparent;
      EXPECT_EQ(pixels[i], 0u);
    }
  }
  EXPECT_GT(opaque, 32 * 32 / 2);  // the page, the X and the chart
  EXPECT_GT(transparent, 0);       // around the page
}

TEST_F(RibbonTest, CallsTheCallbacksDoNotTakeAreRefusedAsAutomationRefusesThem) {
  Connect();
  const ComPtr<IDispatch> object = ObjectDispatch();
  const ComPtr<IRibbonExtensibility> ribbon = Ribbon();
  for (IDispatch* dispatch : {object.get(), static_cast<IDispatch*>(ribbon.get())}) {
    EXPECT_EQ(IdOfName(dispatch, "CorvaneRibbonButton_GetLabel", DISP_E_UNKNOWNNAME),
              DISPID_UNKNOWN);
  }
  const DISPID on_action = IdOfName(object.get(), Callback("onAction"));
  const DISPID get_image = IdOfName(object.get(), Callback("getImage"));
  UniqueVariant control = host::com::ToComVariant(Variant(host::Object(control_)));
  DISPID named = 0;
  struct Case {
    const char* name;
    DISPID id;
    WORD flags;
    DISPPARAMS params;
    bool result;
    HRESULT expected;
  };
  const Case cases[] = {
      {"no control",
       on_action,
       DISPATCH_METHOD,
       {nullptr, nullptr, 0, 0},
       true,
       DISP_E_BADPARAMCOUNT},
      {"a named argument",
       on_action,
       DISPATCH_METHOD,
       {&control.get(), &named, 1, 1},
       true,
       DISP_E_NONAMEDARGS},
      {"read as a property",
       get_image,
       DISPATCH_PROPERTYGET,
       {&control.get(), nullptr, 1, 0},
       true,
       DISP_E_MEMBERNOTFOUND},
      {"an image with nowhere to go",
       get_image,
       DISPATCH_METHOD,
       {&control.get(), nullptr, 1, 0},
       false,
       E_POINTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DISPPARAMS params = c.params;
    UniqueVariant result;
    EXPECT_EQ(object->Invoke(c.id, IID_NULL, 1033, c.flags, &params,
                             c.result ? result.Receive() : nullptr, nullptr, nullptr),
              c.expected);
  }
  Pump();
  EXPECT_TRUE(Dialogs().empty());
}

// A callback that fails answers the ribbon as automation does, with the failure's number and
// description; nothing is thrown into the host.
TEST(RibbonCallbackBoundaryTest, AFailureInsideACallbackBecomesAnExceptionResult) {
  struct Failing final : RibbonCallbacks {
    void RibbonButton_OnAction() override {
      throw host::AutomationError(1004, "Application-defined or object-defined error");
    }
    ComPtr<IPictureDisp> RibbonButton_GetImage() override { throw std::bad_alloc(); }
  } failing;
  VARIANT control = {};
  V_VT(&control) = VT_DISPATCH;
  V_DISPATCH(&control) = nullptr;
  DISPPARAMS params = {&control, nullptr, 1, 0};
  EXCEPINFO excep_info = {};
  UniqueVariant result;
  EXPECT_EQ(InvokeRibbonCallback(failing, kRibbonButtonOnActionId, DISPATCH_METHOD, &params,
                                 result.Receive(), &excep_info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<uint32_t>(excep_info.scode), 0x800A03ECu);
  EXPECT_EQ(
      winapi::Utf16ToUtf8(excep_info.bstrDescription != nullptr ? excep_info.bstrDescription : L""),
      "Application-defined or object-defined error");
  SysFreeString(excep_info.bstrDescription);
  SysFreeString(excep_info.bstrSource);
  SysFreeString(excep_info.bstrHelpFile);
  EXPECT_EQ(InvokeRibbonCallback(failing, kRibbonButtonGetImageId, DISPATCH_METHOD, &params,
                                 result.Receive(), nullptr, nullptr),
            E_OUTOFMEMORY);
  EXPECT_EQ(V_VT(&result.get()), VT_EMPTY);
}

}  // namespace
}  // namespace corvane::addin::com
