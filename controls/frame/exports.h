#pragma once
// The four functions every control library exports (by name; ELF has no export ordinals).
#include "platform/com/types.h"

namespace orbalin::frame {

using DllGetClassObjectFunction = orbalin::com::HRESULT (*)(const orbalin::com::CLSID* clsid,
                                                           const orbalin::com::IID* iid, void** object);
using DllCanUnloadNowFunction = orbalin::com::HRESULT (*)();
using DllRegisterServerFunction = orbalin::com::HRESULT (*)();
using DllUnregisterServerFunction = orbalin::com::HRESULT (*)();

// The miscellaneous status of both controls: their own flags and those the frame adds.
constexpr uint32_t kControlMiscStatus = 0x12000;
constexpr uint32_t kFrameMiscStatus = 0x20191;

}  // namespace orbalin::frame
