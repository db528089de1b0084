// A small control of the tests' own: the frame with a form that has no engine behind it, a counter
// and a member that fails with the code it is given.
#include "tests/controls/form/test_form.h"

#include "controls/frame/frame.h"

namespace orbalin::testform {

using namespace orbalin::frame;

int32_t ModuleCounter = 0;  // one per loaded library

class TestForm : public ActiveForm {
 public:
  TestForm() {
    name = "TestForm";
    width = 100;
    height = 50;
  }
};

class TestDispatch : public FormDispatch<ITestForm> {
 public:
  using FormDispatch::FormDispatch;
  ORBALIN_IMPL_PROPERTY(int32_t, Counter, 30)
  ORBALIN_IMPL_PROPERTY(int32_t, Fail, 31)
};

std::vector<Member<ActiveForm>> TestMembers() {
  std::vector<Member<ActiveForm>> members = FormMembers(false);
  members.push_back({"Counter", 30, VT_I4, kGet | kPut, false,
                     [](ActiveForm&, VARIANT& v) { SetVariant(v, ModuleCounter); },
                     [](ActiveForm&, const VARIANT& v) { ModuleCounter = v.lVal; }});
  members.push_back({"Fail", 31, VT_I4, kGet | kPut, false, [](ActiveForm&, VARIANT& v) { SetVariant(v, int32_t{0}); },
                     [](ActiveForm&, const VARIANT& v) {
                       throw OleSysError(v.lVal, "Test failure " + std::to_string(v.lVal));
                     }});
  return members;
}

}  // namespace orbalin::testform

namespace orbalin::frame {

const ControlClass& TheControlClass() {
  static const ControlClass cls{
      "TestLib",
      "TestLib Library",
      "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F70}",
      "TestFormX",
      "TestFormX Control",
      "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F71}",
      "ITestFormX",
      "Dispatch interface for TestFormX Control",
      "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F72}",
      "ITestFormXEvents",
      "Events interface for TestFormX Control",
      "{0D6A3B52-7E41-4C8F-9A10-2B3C4D5E6F73}",
      {},
      testform::TestMembers(),
      []() -> std::unique_ptr<ActiveForm> { return std::make_unique<testform::TestForm>(); },
      [](ControlObject& owner) -> std::unique_ptr<DispatchHolder> {
        return std::make_unique<testform::TestDispatch>(owner);
      },
  };
  return cls;
}

}  // namespace orbalin::frame
