#pragma once
// What a host needs to know of the editor control: its identities and its dual interface.
#include "controls/frame/form_interface.h"

namespace orbalin::editor {

constexpr const char* kEditorClsid = "{94723A39-FEA3-466D-A4D2-26259306F90F}";
constexpr const char* kEditorIid = "{117658E1-D05A-4458-A3E1-4114FBC40EB0}";
constexpr const char* kEditorEventsIid = "{3762E432-0B02-4C63-92F8-BED3D3BDBFD7}";
constexpr const char* kEditorLibid = "{C7A1DF83-365C-431B-AE04-D6F3CEEEA765}";
constexpr const char* kEditorProgId = "EDITOR.EDITORX";

struct IEDITORX : orbalin::com::IDispatch {
  ORBALIN_FORM_SLOTS_HEAD
  ORBALIN_PROPERTY(orbalin::com::BSTR, Caption)
  ORBALIN_FORM_SLOTS_TAIL
  ORBALIN_PROPERTY(int32_t, TextWidth)
  ORBALIN_PROPERTY(int32_t, TextHeight)
};

}  // namespace orbalin::editor
