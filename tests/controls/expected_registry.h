/*
 * Names the two shipped controls and builds, for one of them, the registry tree that registering
 * it must leave, so a test can compare it with what registration wrote. AddExpected writes four
 * groups under the classes root in turn: the type library, the dispatch and events interfaces, the
 * class, and the ProgID. The module path it is given serves as the server path and the type
 * library's win32 path, and its folder serves as the help folder.
 */
#pragma once
// What registering each control must leave in the registry.
#include <filesystem>
#include <string>

#include "platform/com/registry.h"

namespace orbalin::host {

using namespace orbalin::com;

// The strings one control registers under; AddExpected reads every field but library, and takes
// the module path as its own argument.
struct Identity {
  const char* library;
  const char* clsid;
  const char* libid;
  const char* progId;
  const char* description;
  const char* libraryHelp;
  const char* dispatchIid;
  const char* dispatchName;
  const char* eventsIid;
  const char* eventsName;
};

inline const Identity kControls[] = {
    {EDITOR_OCX, "{94723A39-FEA3-466D-A4D2-26259306F90F}", "{C7A1DF83-365C-431B-AE04-D6F3CEEEA765}", "EDITOR.EDITORX",
     "EDITORX Control", "EDITOR Library", "{117658E1-D05A-4458-A3E1-4114FBC40EB0}", "IEDITORX",
     "{3762E432-0B02-4C63-92F8-BED3D3BDBFD7}", "IEDITORXEvents"},
    {VIEWER_OCX, "{729818C7-259B-4FF5-930B-35B6A3B45DAF}", "{FC962AC0-3973-4603-B43E-B37DE998D3C7}",
     "Orbalin.Kesh_02X", "Kesh_02X Control", "Orbalin Library", "{23B576BF-C698-43AD-A68B-9E8C261EC0E8}", "IKesh_02X",
     "{FF7515C4-E6DE-4998-B3E2-0870AB43C235}", "IKesh_02XEvents"},
};

// What registering one control must leave in the registry, in the order it is written.
inline void AddExpected(RegistryTree& tree, const Identity& c, const std::string& module) {
  auto root = [](const std::string& key) { return std::string(kClassesRoot) + "\\" + key; };
  // Every type library key sits under version 1.0, the same version that the interfaces' TypeLib
  // values and the class's Version key give.
  std::string lib = std::string("TypeLib\\") + c.libid + "\\1.0";
  tree.SetValue(root(lib), "", c.libraryHelp);
  tree.SetValue(root(lib + "\\0\\win32"), "", module);
  tree.SetValue(root(lib + "\\FLAGS"), "", "2");
  // HELPDIR is the module's folder: a module at a/lib1/x.ocx gives a/lib1.
  tree.SetValue(root(lib + "\\HELPDIR"), "", std::filesystem::path(module).parent_path().string());
  // Both interfaces get the same four entries, and each points back to the type library by its
  // libid and version.
  for (auto [iid, name] : {std::pair{c.dispatchIid, c.dispatchName}, std::pair{c.eventsIid, c.eventsName}}) {
    std::string key = std::string("Interface\\") + iid;
    tree.SetValue(root(key), "", name);
    tree.SetValue(root(key + "\\ProxyStubClsid32"), "", "{00020424-0000-0000-C000-000000000046}");
    tree.SetValue(root(key + "\\TypeLib"), "", c.libid);
    tree.SetValue(root(key + "\\TypeLib"), "Version", "1.0");
  }
  std::string key = std::string("CLSID\\") + c.clsid;
  tree.SetValue(root(key), "", c.description);
  tree.SetValue(root(key + "\\InprocServer32"), "", module);
  tree.SetValue(root(key + "\\InprocServer32"), "ThreadingModel", "Apartment");
  tree.SetValue(root(c.progId), "", c.description);
  tree.SetValue(root(std::string(c.progId) + "\\Clsid"), "", c.clsid);
  tree.SetValue(root(key + "\\ProgID"), "", c.progId);
  tree.SetValue(root(key + "\\Version"), "", "1.0");
  tree.SetValue(root(key + "\\TypeLib"), "", c.libid);
  tree.SetValue(root(key + "\\MiscStatus"), "", "0");
  tree.SetValue(root(key + "\\MiscStatus\\1"), "", "205201");
  tree.SetValue(root(key + "\\ToolboxBitmap32"), "", module + ",1");
  // Control and Verb are keys that hold no value, so they are created rather than set.
  tree.CreateKey(root(key + "\\Control"));
  tree.CreateKey(root(key + "\\Verb"));
  tree.SetValue(root(key + "\\Verb\\0"), "", "Properties,0,2");
}

}  // namespace orbalin::host
