// Saving a control's properties into a host's property bag and restoring them into another.
#include "tests/controls/host_fixture.h"

namespace orbalin::host {
namespace {

using PersistenceTest = HostTest;

std::vector<std::u16string> Names(const PropertyBag& bag) {
  std::vector<std::u16string> names;
  for (const auto& v : bag.values) names.push_back(v.first);
  return names;
}

TEST_F(PersistenceTest, TheReadWritePropertiesAreSavedAndRestoredThroughThePutters) {
  auto first = LoadCopy(VIEWER_OCX);
  auto second = LoadCopy(VIEWER_OCX);
  ControlRef saved(Create(*first, viewer::kViewerClsid));
  ControlRef restored(Create(*second, viewer::kViewerClsid));
  ASSERT_EQ(PutText(saved.Get(), "Data", u"ab $$x+1$$"), S_OK);
  ASSERT_EQ(PutProperty(saved.Get(), "bgCOLOR", 0x00FF00), S_OK);
  ASSERT_EQ(PutProperty(saved.Get(), "Cursor", -3), S_OK);

  PropertyBag* bag = new PropertyBag;
  ASSERT_EQ(SaveControl(saved.Get(), bag), S_OK);
  std::vector<std::u16string> names = Names(*bag);
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Font"), 0) << "the font object is not a value";
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Active"), 0) << "read-only properties are not saved";
  EXPECT_EQ(names.back(), u"fontCOLOR") << "saved in the order of the interface";

  ASSERT_EQ(LoadControl(restored.Get(), bag), S_OK);
  EXPECT_EQ(GetLong(restored.Get(), "bgCOLOR"), 0x00FF00);
  EXPECT_EQ(GetLong(restored.Get(), "Cursor"), -3);
  EXPECT_EQ(GetLong(restored.Get(), "TextWIDTH"), 800);
  Picture picture;
  ASSERT_EQ(ReadPicture(restored.Get(), picture), S_OK);
  EXPECT_GT(picture.width, 0) << "restoring Data renders the document";
  EXPECT_GT(CountOtherThan(picture, 0xFFFF00), 0);

  // A value that does not fit its property ends the restore with that property's error.
  Variant bad;
  bad.vt = VT_BSTR;
  bad.bstrVal = BstrFromUtf16(u"not a number");
  ASSERT_EQ(bag->Write(u"AxBorderStyle", &bad), S_OK);
  EXPECT_EQ(LoadControl(restored.Get(), bag), DISP_E_TYPEMISMATCH);
  bag->Release();
}

// A restored viewer draws its document with its restored width and colours, as the saved one did.
TEST_F(PersistenceTest, TheDocumentIsDrawnAfterTheOtherPropertiesAreRestored) {
  // A plot is drawn across the whole width.
  const std::u16string document = u"ab $$x+1$$\r\n$Fig\r\n&&FK:1 $$y=x^2$$ [-1,1]";
  auto saving = LoadCopy(VIEWER_OCX);
  ControlRef saved(Create(*saving, viewer::kViewerClsid));
  ASSERT_EQ(PutProperty(saved.Get(), "TextWIDTH", 300), S_OK);
  ASSERT_EQ(PutProperty(saved.Get(), "bgCOLOR", 0x00FF00), S_OK);
  ASSERT_EQ(PutText(saved.Get(), "Data", document), S_OK);
  Picture shown;
  ASSERT_EQ(ReadPicture(saved.Get(), shown), S_OK);
  ASSERT_EQ(shown.width, 300);
  PropertyBag* bag = new PropertyBag;
  ASSERT_EQ(SaveControl(saved.Get(), bag), S_OK);

  auto restoring = LoadCopy(VIEWER_OCX);  // module variables of its own, all at their start
  ControlRef restored(Create(*restoring, viewer::kViewerClsid));
  ASSERT_EQ(LoadControl(restored.Get(), bag), S_OK);
  bag->Release();
  Picture picture;
  ASSERT_EQ(ReadPicture(restored.Get(), picture), S_OK);
  EXPECT_EQ(picture.width, shown.width);
  EXPECT_EQ(picture.height, shown.height);
  EXPECT_TRUE(picture.pixels == shown.pixels) << "the same drawing on the same background";
}

}  // namespace
}  // namespace orbalin::host
