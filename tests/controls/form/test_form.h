#pragma once
// The dual interface of the tests' own control: the shared form slots, then a counter and a member
// that fails with the code it is given.
#include "controls/frame/form_interface.h"

namespace orbalin::testform {

struct ITestForm : orbalin::com::IDispatch {
  ORBALIN_FORM_SLOTS_HEAD
  ORBALIN_FORM_SLOTS_TAIL
  ORBALIN_PROPERTY(int32_t, Counter)
  ORBALIN_PROPERTY(int32_t, Fail)
};

}  // namespace orbalin::testform
