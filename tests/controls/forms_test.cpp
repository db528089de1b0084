// The headless edit box and form: editing keys, selection, change events and key routing.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"

namespace orbalin::forms {
namespace {

// One input to an Edit: a typed character, a key pressed down with its shift state, or a Select
// call.
struct Step {
  enum Kind { kChar, kKey, kSelect } kind;
  int a, b;  // the character or key (and shift), or the selection's start and length
};

TEST(EditTest, KeysEditTheTextAtTheCaretAndEveryChangeIsReported) {
  // Each case types its steps into a fresh box holding start, then expects the text, the caret and
  // the number of onChange calls. A step that changes nothing is never reported, such as backspace
  // (8) at the start, Delete at the end, or the characters 1 and 27. Select(-5, 2) is clamped to
  // the first two characters, so 'z' replaces "ab" and the caret ends at 1; Select(0, 99) takes
  // all three.
  struct Case {
    const char* start;
    std::vector<Step> steps;
    const char* text;
    int selStart;
    int changes;
  } cases[] = {
      {"abc", {{Step::kChar, 'x', 0}}, "abcx", 4, 1},
      {"abc", {{Step::kSelect, 1, 1}, {Step::kChar, 'x', 0}}, "axc", 2, 1},
      {"abc", {{Step::kKey, kKeyHome, 0}, {Step::kKey, kKeyRight, 0}, {Step::kChar, 8, 0}}, "bc", 0, 1},
      {"abc", {{Step::kKey, kKeyHome, 0}, {Step::kChar, 8, 0}}, "abc", 0, 0},
      {"abc", {{Step::kSelect, 0, 0}, {Step::kKey, kKeyDelete, 0}}, "bc", 0, 1},
      {"abc", {{Step::kKey, kKeyDelete, 0}}, "abc", 3, 0},
      {"abc", {{Step::kSelect, 0, 99}, {Step::kKey, kKeyDelete, 0}}, "", 0, 1},
      {"abc", {{Step::kSelect, -5, 2}, {Step::kChar, 'z', 0}}, "zc", 1, 1},
      {"abc", {{Step::kChar, 1, 0}, {Step::kChar, 27, 0}}, "abc", 3, 0},
      {"ab", {{Step::kKey, kKeyLeft, 0}, {Step::kKey, kKeyLeft, 0}, {Step::kKey, kKeyLeft, 0}, {Step::kChar, '-', 0}},
       "-ab", 1, 1},
  };
  for (const auto& c : cases) {
    Edit edit;
    edit.SetText(c.start);
    int changes = 0;
    edit.onChange = [&] { ++changes; };
    for (const auto& s : c.steps) {
      if (s.kind == Step::kChar) edit.KeyPress(static_cast<char>(s.a));
      if (s.kind == Step::kKey) edit.KeyDown(static_cast<uint16_t>(s.a), static_cast<ShiftState>(s.b));
      if (s.kind == Step::kSelect) edit.Select(s.a, s.b);
    }
    // The case's index in the table names the failing case.
    EXPECT_EQ(edit.Text(), c.text) << "case " << (&c - cases);
    EXPECT_EQ(edit.SelStart(), c.selStart) << "case " << (&c - cases);
    EXPECT_EQ(changes, c.changes) << "case " << (&c - cases);
  }
}

// Handlers get the key by reference: setting it to zero swallows it, and changing it acts on the
// new key. Typing "aqa" therefore gives "b", nothing, then "b". After Home, the swallowed Delete
// leaves "bb".
TEST(EditTest, HandlersCanChangeOrSwallowKeys) {
  Edit edit;
  edit.onKeyPress = [](char& key) {
    if (key == 'q') key = 0;
    if (key == 'a') key = 'b';
  };
  edit.onKeyDown = [](uint16_t& key, ShiftState) {
    if (key == kKeyDelete) key = 0;
  };
  for (char c : std::string("aqa")) edit.KeyPress(c);
  edit.KeyDown(kKeyHome, 0);
  edit.KeyDown(kKeyDelete, 0);
  EXPECT_EQ(edit.Text(), "bb");
}

// With no child the form takes 'a' itself. Once the box has the focus, 'b' reaches only the box.
// Then keyPreview lets the form see 'x' first and pass its 'y' on to the box.
TEST(FormTest, KeysReachTheFormOnlyWithKeyPreviewWhenAnEditBoxHasTheFocus) {
  Form form;
  std::string seenByForm;
  form.onKeyPress = [&](char& key) {
    seenByForm += key;
    if (key == 'x') key = 'y';
  };
  form.SendChar('a');
  EXPECT_EQ(seenByForm, "a") << "without a child the form takes its keys";
  Edit& edit = form.AddChild<Edit>("Edit1");
  form.SendChar('b');
  form.keyPreview = true;
  form.SendChar('x');
  EXPECT_EQ(seenByForm, "ax");
  EXPECT_EQ(edit.Text(), "by");
  edit.enabled = false;
  form.SendChar('c');
  EXPECT_EQ(edit.Text(), "by") << "a disabled box has no focus";
}

}  // namespace
}  // namespace orbalin::forms
