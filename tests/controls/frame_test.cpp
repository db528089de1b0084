// The control frame through the host: class factory, server counts, dispatch, events and errors.
#include "platform/forms/system.h"
#include "tests/controls/form/test_form.h"
#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

using testform::ITestForm;

using FrameTest = HostTest;

// Only the library's own class has a class object, and only as IClassFactory. Another library's
// class and the null GUID give CLASS_E_CLASSNOTAVAILABLE, while the own class asked for IDispatch
// gives E_NOINTERFACE.
TEST_F(FrameTest, ClassObjectIsGivenOnlyForTheLibrarysOwnClass) {
  auto library = LoadCopy(TEST_FORM_OCX);
  struct Case {
    const char* clsid;
    const IID& iid;
    HRESULT expected;
  } cases[] = {
      {editor::kEditorClsid, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"{00000000-0000-0000-0000-000000000000}", IID_IUnknown, CLASS_E_CLASSNOTAVAILABLE},
      {kTestClsid, IID_IDispatch, E_NOINTERFACE},
      {kTestClsid, IID_IClassFactory, S_OK},
  };
  for (const auto& c : cases) {
    // Seeded with a non-null value, so the check below proves that every failing call writes null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(library->GetClassObject(GuidFromString(c.clsid), c.iid, &object), c.expected) << c.clsid;
    EXPECT_EQ(object == nullptr, c.expected != S_OK) << c.clsid;
    // Only a successful call leaves a reference to give back.
    if (object) static_cast<IUnknown*>(object)->Release();
  }
}

TEST_F(FrameTest, LibraryCanUnloadOnlyWithoutObjectsReferencesOrLocks) {
  auto library = LoadCopy(TEST_FORM_OCX);
  EXPECT_EQ(library->CanUnloadNow(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(library->GetClassObject(GuidFromString(kTestClsid), IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(library->CanUnloadNow(), S_FALSE) << "a factory reference is outstanding";

  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_NE(first, second) << "every request makes a new object";
  IUnknown* outer = first;
  void* aggregated = nullptr;
  // Passing any outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  factory->Release();
  first->Release();
  second->Release();
  // With the factory and both objects released, the lock alone keeps CanUnloadNow at S_FALSE until
  // it is undone.
  EXPECT_EQ(library->CanUnloadNow(), S_FALSE) << "the lock still holds";
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(library->CanUnloadNow(), S_OK);
}

TEST_F(FrameTest, HostAndFormShareOneIdentityAndReferenceCount) {
  auto library = LoadCopy(TEST_FORM_OCX);
  ControlRef control(Create(*library, kTestClsid));
  IUnknown* fromDispatch = nullptr;
  IUnknown* fromWindow = nullptr;
  ComPtr<frame::IFormWindow> window;
  ASSERT_EQ(control->QueryInterface(frame::IID_IFormWindow(), window.OutVoid()), S_OK);
  ASSERT_EQ(control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromDispatch)), S_OK);
  ASSERT_EQ(window->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromWindow)), S_OK);
  // The IUnknown reached from either interface is the same pointer, so both interfaces are one
  // object with one reference count.
  EXPECT_EQ(fromDispatch, fromWindow);
  IDispatch* dual = nullptr;
  ASSERT_EQ(fromDispatch->QueryInterface(GuidFromString(kTestIid), reinterpret_cast<void**>(&dual)), S_OK);
  EXPECT_EQ(dual, control.Get()) << "the dual interface and IDispatch are one";
  dual->Release();
  fromDispatch->Release();
  fromWindow->Release();
  window.Reset();
  // The ControlRef still holds the control, so the library must not unload.
  EXPECT_EQ(library->CanUnloadNow(), S_FALSE);
}

TEST_F(FrameTest, NamesAreMatchedWithoutRegardToCase) {
  auto editorLibrary = LoadCopy(EDITOR_OCX);
  auto viewerLibrary = LoadCopy(VIEWER_OCX);
  ControlRef editor(Create(*editorLibrary, editor::kEditorClsid));
  ControlRef viewer(Create(*viewerLibrary, viewer::kViewerClsid));
  // The same name gets a different id in each control: TextWidth is 22 in the editor and 20 in the
  // viewer. A prefix such as TextWidt matches nothing, and only the editor knows Caption, with id
  // -518.
  struct Case {
    IDispatch* control;
    const char16_t* name;
    HRESULT expected;
    DISPID id;
  } cases[] = {
      {editor.Get(), u"TextWidth", S_OK, 22},     {editor.Get(), u"textwidth", S_OK, 22},
      {editor.Get(), u"TextWIDTH", S_OK, 22},     {editor.Get(), u"TEXTHEIGHT", S_OK, 18},
      {viewer.Get(), u"TextWIDTH", S_OK, 20},     {viewer.Get(), u"textwidth", S_OK, 20},
      {viewer.Get(), u"bgcolor", S_OK, 22},       {viewer.Get(), u"DATA", S_OK, 18},
      {viewer.Get(), u"Caption", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
      {editor.Get(), u"TextWidt", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
      {editor.Get(), u"caption", S_OK, -518},
  };
  for (const auto& c : cases) {
    // The names array needs writable strings, so each name is copied first.
    std::u16string name = c.name;
    LPOLESTR names[] = {name.data()};
    // Seeded so that an unknown name must overwrite it with DISPID_UNKNOWN.
    DISPID id = 12345;
    EXPECT_EQ(c.control->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), c.expected);
    EXPECT_EQ(id, c.id);
  }
  // Puts and gets by name also ignore case and reach the same member.
  EXPECT_EQ(PutProperty(editor.Get(), "textwidth", 640), S_OK);
  EXPECT_EQ(GetLong(editor.Get(), "TextWIDTH"), 640);
  EXPECT_EQ(PutProperty(viewer.Get(), "TEXTwidth", 320), S_OK);
  EXPECT_EQ(GetLong(viewer.Get(), "TextWIDTH"), 320);
}

TEST_F(FrameTest, PutsAreCoercedToTheMemberType) {
  auto library = LoadCopy(TEST_FORM_OCX);
  ControlRef control(Create(*library, kTestClsid));
  // Each case puts a value of the given type and reads the member back as a long. True reads back
  // as -1, so both 1 and the short 7 give -1 for Visible. The text "450" becomes 450, while "abc"
  // fails and leaves 450. The double 0.4 becomes 0. 40000 overflows Cursor and a border style of 4
  // is refused, and each failure leaves the value the member had.
  struct Case {
    const char* member;
    VARTYPE type;
    int32_t number;
    const char16_t* text;
    HRESULT expected;
    int32_t readBack;
  } cases[] = {
      {"Visible", VT_I4, 1, nullptr, S_OK, -1},   {"Visible", VT_I4, 0, nullptr, S_OK, 0},
      {"Visible", VT_I2, 7, nullptr, S_OK, -1},   {"KeyPreview", VT_BSTR, 0, u"true", S_OK, -1},
      {"Counter", VT_BSTR, 0, u"450", S_OK, 450}, {"Counter", VT_BSTR, 0, u"abc", DISP_E_TYPEMISMATCH, 450},
      {"Counter", VT_R8, 0, nullptr, S_OK, 0},    {"Cursor", VT_I4, 40000, nullptr, DISP_E_OVERFLOW, 0},
      {"Cursor", VT_I4, -21, nullptr, S_OK, -21}, {"AxBorderStyle", VT_I4, 4, nullptr, E_INVALIDARG, 1},
      {"AxBorderStyle", VT_I4, 3, nullptr, S_OK, 3},
  };
  for (const auto& c : cases) {
    // Only the field for the case's type is filled; number goes unused for text and doubles.
    Variant value;
    value.vt = c.type;
    if (c.type == VT_BSTR)
      value.bstrVal = BstrFromUtf16(c.text);
    else if (c.type == VT_R8)
      value.dblVal = 0.4;
    else if (c.type == VT_I2)
      value.iVal = static_cast<int16_t>(c.number);
    else
      value.lVal = c.number;
    EXPECT_EQ(PutProperty(control.Get(), c.member, value), c.expected) << c.member;
    EXPECT_EQ(GetLong(control.Get(), c.member), c.readBack) << c.member;
  }
  Variant visible;
  ASSERT_EQ(GetProperty(control.Get(), "Visible", &visible), S_OK);
  // Whatever type was put, Visible is read back as VT_BOOL.
  EXPECT_EQ(visible.vt, VT_BOOL);
}

// Calls through the vtables of both dual interfaces reach the same members that the names do, with
// the same effects seen through Invoke.
TEST_F(FrameTest, DualInterfaceSlotsReachTheMembersOfTheTable) {
  auto editorLibrary = LoadCopy(EDITOR_OCX);
  auto viewerLibrary = LoadCopy(VIEWER_OCX);
  ControlRef editorControl(Create(*editorLibrary, editor::kEditorClsid));
  ControlRef viewerControl(Create(*viewerLibrary, viewer::kViewerClsid));
  editor::IEDITORX* e = nullptr;
  viewer::IKesh_02X* v = nullptr;
  ASSERT_EQ(editorControl->QueryInterface(GuidFromString(editor::kEditorIid), reinterpret_cast<void**>(&e)), S_OK);
  ASSERT_EQ(viewerControl->QueryInterface(GuidFromString(viewer::kViewerIid), reinterpret_cast<void**>(&v)), S_OK);

  EXPECT_EQ(e->put_Visible(1), S_OK);
  VARIANT_BOOL visible = 0;
  EXPECT_EQ(e->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, VARIANT_TRUE);
  EXPECT_EQ(e->put_TextHeight(333), S_OK);
  EXPECT_EQ(GetLong(editorControl.Get(), "TextHeight"), 333);
  Bstr caption;
  EXPECT_EQ(e->get_Caption(caption.Out()), S_OK);
  EXPECT_EQ(Utf16FromBstr(caption.Get()), u"EDITORX");
  EXPECT_EQ(e->put_Cursor(-5), S_OK);
  EXPECT_EQ(GetLong(editorControl.Get(), "Cursor"), -5);

  EXPECT_EQ(v->put_fontCOLOR(255), S_OK);
  EXPECT_EQ(v->put_TextWIDTH(555), S_OK);
  int32_t background = 0;
  // The viewer's background starts at 0x00FFFF.
  EXPECT_EQ(v->get_bgCOLOR(&background), S_OK);
  EXPECT_EQ(background, 0x00FFFF);
  EXPECT_EQ(GetLong(viewerControl.Get(), "fontCOLOR"), 255);
  EXPECT_EQ(GetLong(viewerControl.Get(), "TextWIDTH"), 555);
  uint32_t colour = 0;
  // Color is read back into an unsigned value, unlike the other members here.
  EXPECT_EQ(v->put_Color(0x123456), S_OK);
  EXPECT_EQ(v->get_Color(&colour), S_OK);
  EXPECT_EQ(colour, 0x123456u);
  e->Release();
  v->Release();
}

TEST_F(FrameTest, AFailingMemberReturnsItsResultWithErrorInformation) {
  auto library = LoadCopy(TEST_FORM_OCX);
  ControlRef control(Create(*library, kTestClsid));
  ITestForm* slots = nullptr;
  ASSERT_EQ(control->QueryInterface(GuidFromString(kTestIid), reinterpret_cast<void**>(&slots)), S_OK);
  // The Fail setter throws with its argument as the code. A failure result such as 0x80070005
  // comes back unchanged, while 5, which is no failure, comes back as E_UNEXPECTED. The
  // description prints the code as a signed number.
  struct Case {
    int32_t code;
    HRESULT expected;
    const char16_t* description;
  } cases[] = {
      {static_cast<int32_t>(0x80070005), static_cast<HRESULT>(0x80070005), u"Test failure -2147024891"},
      {5, E_UNEXPECTED, u"Test failure 5"},
  };
  for (const auto& c : cases) {
    // Through the function table: the member's own result and the thread's error information.
    ClearErrorInfo();
    EXPECT_EQ(slots->put_Fail(c.code), c.expected);
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    // The error names the dual interface and gives as its source the library and class names of
    // TheControlClass, joined by a dot.
    EXPECT_EQ(info.guid, GuidFromString(kTestIid));
    EXPECT_EQ(info.source, u"TestLib.TestFormX");
    EXPECT_EQ(info.description, c.description);

    // Through Invoke: an exception whose code is the member's result.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = c.code;
    // A property put passes its value as the single named argument, DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&argument, &named, 1, 1};
    EXCEPINFO exception;
    // Invoke turns the thrown error into DISP_E_EXCEPTION and puts the member's result in scode.
    EXPECT_EQ(control->Invoke(31, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, c.expected);
    EXPECT_EQ(Utf16FromBstr(exception.bstrDescription), c.description);
    EXPECT_EQ(Utf16FromBstr(exception.bstrSource), u"TestLib.TestFormX");
    // The caller owns the strings of EXCEPINFO and frees them.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
  }
  // The control goes on working after a failure.
  EXPECT_EQ(slots->put_Counter(9), S_OK);
  EXPECT_EQ(GetLong(control.Get(), "Counter"), 9);
  slots->Release();
}

TEST_F(FrameTest, InvokeRefusesCallsThatDoNotFitTheMember) {
  auto library = LoadCopy(TEST_FORM_OCX);
  ControlRef control(Create(*library, kTestClsid));
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_I4;
  DISPID named = DISPID_PROPERTYPUT;
  // An unknown id finds no member. So do a put to the read-only member 9 and a put by reference to
  // Counter. A get with an argument and a put without one have the wrong count. A get that may
  // also be a method call is accepted.
  struct Case {
    DISPID id;
    uint16_t flags;
    uint32_t args;
    HRESULT expected;
  } cases[] = {
      {999, DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
      {9, DISPATCH_PROPERTYPUT, 1, DISP_E_MEMBERNOTFOUND},   // Active is read-only
      {30, DISPATCH_PROPERTYPUTREF, 1, DISP_E_MEMBERNOTFOUND},  // only Font takes a reference
      {30, DISPATCH_PROPERTYGET, 1, DISP_E_BADPARAMCOUNT},
      {30, DISPATCH_PROPERTYPUT, 0, DISP_E_BADPARAMCOUNT},
      {30, DISPATCH_PROPERTYGET | DISPATCH_METHOD, 0, S_OK},
  };
  for (const auto& c : cases) {
    // A put's value is named DISPID_PROPERTYPUT, and the named count is 1 only for a put that
    // passes its one argument.
    DISPPARAMS params{c.args ? &argument : nullptr, c.flags & DISPATCH_PROPERTYPUT ? &named : nullptr, c.args,
                      (c.flags & DISPATCH_PROPERTYPUT) && c.args ? 1u : 0u};
    Variant result;
    EXPECT_EQ(control->Invoke(c.id, IID_NULL, 0, c.flags, &params, &result, nullptr, nullptr), c.expected)
        << c.id << " " << c.flags;
  }
}

TEST_F(FrameTest, FontIsAnObjectWrappingTheFormsFont) {
  auto library = LoadCopy(EDITOR_OCX);
  ControlRef control(Create(*library, editor::kEditorClsid));
  Variant font;
  ASSERT_EQ(GetProperty(control.Get(), "Font", &font), S_OK);
  ASSERT_EQ(font.vt, VT_DISPATCH);
  Variant name, size;
  EXPECT_EQ(GetProperty(font.pdispVal, "Name", &name), S_OK);
  EXPECT_EQ(Utf16FromBstr(name.bstrVal), u"MS Sans Serif");
  EXPECT_EQ(GetProperty(font.pdispVal, "Size", &size), S_OK);
  EXPECT_EQ(size.dblVal, 11 * 72.0 / 96);  // height -11 at 96 pixels per inch: 8.25 points

  // Writing through the font object changes the form's font: a second font object sees it.
  EXPECT_EQ(PutProperty(font.pdispVal, "Size", 12), S_OK);
  EXPECT_EQ(PutText(font.pdispVal, "Name", u"Courier New"), S_OK);
  Variant again, againName;
  ASSERT_EQ(GetProperty(control.Get(), "Font", &again), S_OK);
  EXPECT_EQ(GetLong(again.pdispVal, "Size"), 12);
  EXPECT_EQ(GetProperty(again.pdispVal, "Name", &againName), S_OK);
  EXPECT_EQ(Utf16FromBstr(againName.bstrVal), u"Courier New");

  // A put copies another font's attributes; an object that is no font fails with error information.
  EventSink* notAFont = new EventSink(IID_NULL);
  Variant value;
  value.vt = VT_DISPATCH;
  value.pdispVal = notAFont;
  ClearErrorInfo();
  EXPECT_EQ(PutProperty(control.Get(), "Font", value), E_INVALIDARG);
  ErrorInfo info;
  ASSERT_TRUE(GetErrorInfo(info));
  // The error's source is the editor's ProgID, and its guid is the editor's dual interface.
  EXPECT_EQ(info.source, u"EDITOR.EDITORX");
  EXPECT_EQ(info.guid, GuidFromString(editor::kEditorIid));
  EXPECT_EQ(GetLong(again.pdispVal, "Size"), 12) << "a failed put leaves the font as it was";
}

// The forms' fonts are given as heights in pixels: -11 for the editor, -10 for the viewer.
TEST_F(FrameTest, TheFontSizeIsTheHeightInPoints) {
  auto editors = LoadCopy(EDITOR_OCX);
  auto viewers = LoadCopy(VIEWER_OCX);
  const struct {
    const ControlLibrary& library;
    const char* clsid;
    double points;
  } cases[] = {{*editors, editor::kEditorClsid, 11 * 72.0 / 96}, {*viewers, viewer::kViewerClsid, 10 * 72.0 / 96}};
  for (const auto& c : cases) {
    ControlRef control(Create(c.library, c.clsid));
    Variant font, size;
    ASSERT_EQ(GetProperty(control.Get(), "Font", &font), S_OK);
    ASSERT_EQ(GetProperty(font.pdispVal, "Size", &size), S_OK);
    // Size is a double, so the 8.25 and 7.5 points compare exactly.
    ASSERT_EQ(size.vt, VT_R8);
    EXPECT_EQ(size.dblVal, c.points) << c.clsid;
    // Putting the size read back keeps the font as it was.
    ASSERT_EQ(PutProperty(font.pdispVal, "Size", size), S_OK);
    Variant again;
    ASSERT_EQ(GetProperty(font.pdispVal, "Size", &again), S_OK);
    EXPECT_EQ(again.dblVal, c.points) << c.clsid;
  }
}

// Messages that the forms library would have shown to the user, collected while the hook below is
// set.
std::vector<std::u16string> shownErrors;
void RecordShownError(const std::u16string& message) { shownErrors.push_back(message); }

// Painting is asked for by the caller, so its failure is the caller's to hear, not the user's.
TEST_F(FrameTest, AFailureToPaintGoesToTheCallerNotTheUser) {
  auto library = LoadCopy(EDITOR_OCX);
  ControlRef control(Create(*library, editor::kEditorClsid));
  ComPtr<frame::IFormWindow> window;
  ASSERT_EQ(control->QueryInterface(frame::IID_IFormWindow(), window.OutVoid()), S_OK);
  ASSERT_EQ(PutProperty(control.Get(), "TextWidth", 100000), S_OK);
  ASSERT_EQ(PutProperty(control.Get(), "TextHeight", 100000), S_OK);
  shownErrors.clear();
  forms::SetShowErrorHook(RecordShownError);
  // Seeded with 7, so the check proves that a failed paint writes nothing to the buffer.
  uint32_t pixel = 7;
  EXPECT_TRUE(Failed(window->PaintForm(&pixel, 1, 1))) << "a form too large to paint";
  // The hook is removed right after the paint, so it is never left set for the tests that follow.
  forms::SetShowErrorHook(nullptr);
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_EQ(pixel, 7u);
  ASSERT_EQ(PutProperty(control.Get(), "TextWidth", 20), S_OK);
  ASSERT_EQ(PutProperty(control.Get(), "TextHeight", 10), S_OK);
  // At 20 by 10 the one-pixel paint succeeds; the mask drops the pixel's top byte before its
  // colour is compared.
  EXPECT_EQ(window->PaintForm(&pixel, 1, 1), S_OK);
  EXPECT_EQ(pixel & 0xFFFFFF, 0x00FFFFu) << "the yellow input line at the top left";
}

}  // namespace
}  // namespace orbalin::host
