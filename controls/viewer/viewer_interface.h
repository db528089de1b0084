#pragma once
// What a host needs to know of the viewer control: its identities and its dual interface.
#include "controls/frame/form_interface.h"

namespace orbalin::viewer {

constexpr const char* kViewerClsid = "{729818C7-259B-4FF5-930B-35B6A3B45DAF}";
constexpr const char* kViewerIid = "{23B576BF-C698-43AD-A68B-9E8C261EC0E8}";
constexpr const char* kViewerEventsIid = "{FF7515C4-E6DE-4998-B3E2-0870AB43C235}";
constexpr const char* kViewerLibid = "{FC962AC0-3973-4603-B43E-B37DE998D3C7}";
constexpr const char* kViewerProgId = "Orbalin.Kesh_02X";

struct IKesh_02X : orbalin::com::IDispatch {
  ORBALIN_FORM_SLOTS_HEAD
  ORBALIN_FORM_SLOTS_TAIL
  ORBALIN_PROPERTY(orbalin::com::BSTR, Data)
  ORBALIN_PROPERTY(int32_t, TextWIDTH)
  ORBALIN_PROPERTY(int32_t, bgCOLOR)
  ORBALIN_PROPERTY(int32_t, fontCOLOR)
};

}  // namespace orbalin::viewer
