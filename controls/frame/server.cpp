// The class factory, registration and the four exports of a control library.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "controls/frame/exports.h"
#include "controls/frame/frame.h"
#include "platform/com/registry.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"

namespace orbalin::frame {

namespace {

// One static instance serves every request; its reference count only feeds the unload check and
// never deletes it.
class ClassFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives as long as the library; its references count as outstanding.
  uint32_t AddRef() override { return static_cast<uint32_t>(++Server().factoryReferences); }
  // Release never frees the factory, since it is a static object; the count only keeps
  // CanUnloadNow from answering S_OK while a reference is out.
  uint32_t Release() override { return static_cast<uint32_t>(--Server().factoryReferences); }

  // A new control object for every request (multiple instances).
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    const ControlClass& cls = TheControlClass();
    ControlObject* control = nullptr;
    // A constructor that throws becomes an HRESULT with error information under the dispatch
    // interface's IID and the ProgID, instead of an exception crossing the interface.
    HRESULT hr = RunGuarded(ErrorSource{GuidFromString(cls.dispatchIid), cls.ProgId()},
                            [&] { control = new ControlObject(cls); });
    if (Failed(hr)) return hr;
    hr = control->QueryInterface(iid, object);
    // The object is born with one reference; QueryInterface adds the caller's and this drops the
    // creation one, so a failed QueryInterface destroys the object.
    control->Release();
    return hr;
  }
  HRESULT LockServer(int32_t lock) override {
    // The lock count never goes below zero: an unlock without a matching lock is ignored.
    if (lock)
      ++Server().locks;
    else if (Server().locks > 0)
      --Server().locks;
    return S_OK;
  }
};

ClassFactory& Factory() {
  static ClassFactory factory;
  return factory;
}

// Unloading the library runs its finalisations: besides the engine's strings and tables, the graphics
// layer's pixel pool and font cache go, which would otherwise stay behind in the host.
struct LibraryFinalisation {
  // Runs when the library's static objects are destroyed at unload.
  ~LibraryFinalisation() {
    gfx::ReleasePixelPool();
    gfx::ReleaseFontCache();
  }
} finalisation;

// An empty function whose address lies inside this library, so dladdr on it names this library's
// file rather than the host's.
void Anchor() {}

// The full path of this library.
std::string ModulePath() {
  Dl_info info{};
  // Both failures throw; the registration entry points turn any exception into E_FAIL.
  if (!dladdr(reinterpret_cast<void*>(&Anchor), &info) || !info.dli_fname) throw OleSysError(E_FAIL, "No module path");
  char resolved[PATH_MAX];
  // realpath resolves links and relative names, so the registry gets an absolute path.
  if (!realpath(info.dli_fname, resolved)) throw OleSysError(E_FAIL, "No module path");
  return resolved;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // "/usr/lib/x.so" gives "/usr/lib", "/x.so" gives "/", and a bare "x.so" gives ".".
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A keyOnly entry only creates its key; its name and data are not written.
struct RegistryEntry {
  std::string key;
  std::string name;  // "" the default value
  std::string data;
  bool keyOnly;
};

std::string Root(const std::string& key) { return std::string(kClassesRoot) + "\\" + key; }

// The type library's registration: the library and its two interfaces for automation marshalling.
std::vector<RegistryEntry> TypeLibraryEntries(const ControlClass& cls, const std::string& module) {
  std::string lib = std::string("TypeLib\\") + cls.libid + "\\1.0";
  std::vector<RegistryEntry> entries = {
      {lib, "", cls.libraryHelp, false},
      {lib + "\\0\\win32", "", module, false},
      {lib + "\\FLAGS", "", "2", false},  // a control library
      {lib + "\\HELPDIR", "", FolderOf(module), false},
  };
  // The dispatch and events interfaces each get the same four entries.
  for (auto [iid, name] : {std::pair{cls.dispatchIid, cls.dispatchName}, std::pair{cls.eventsIid, cls.eventsName}}) {
    std::string key = std::string("Interface\\") + iid;
    entries.push_back({key, "", name, false});
    entries.push_back({key + "\\ProxyStubClsid32", "", "{00020424-0000-0000-C000-000000000046}", false});
    entries.push_back({key + "\\TypeLib", "", cls.libid, false});
    entries.push_back({key + "\\TypeLib", "Version", "1.0", false});
  }
  return entries;
}

// Children come before their parents, because Delete leaves a key that still holds others.
std::vector<std::string> TypeLibraryKeysToDelete(const ControlClass& cls) {
  std::string lib = std::string("TypeLib\\") + cls.libid + "\\1.0";
  std::vector<std::string> keys = {lib + "\\0\\win32", lib + "\\FLAGS", lib + "\\HELPDIR", lib};
  for (const char* iid : {cls.dispatchIid, cls.eventsIid}) {
    std::string key = std::string("Interface\\") + iid;
    keys.push_back(key + "\\ProxyStubClsid32");
    keys.push_back(key + "\\TypeLib");
    keys.push_back(key);
  }
  return keys;
}

std::vector<RegistryEntry> ControlEntries(const ControlClass& cls, const std::string& module) {
  // Parsing and printing the CLSID gives it in one spelling, whatever the class table holds, so
  // registration and unregistration name the same key.
  std::string clsid = GuidToString(GuidFromString(cls.clsid));
  std::string key = "CLSID\\" + clsid;
  std::string progId = cls.ProgId();
  // 0x12000 | 0x20191 = 0x32191, written below as the decimal text 205201.
  uint32_t miscStatus = kControlMiscStatus | kFrameMiscStatus;
  return {
      {key, "", cls.description, false},
      {key + "\\InprocServer32", "", module, false},
      {key + "\\InprocServer32", "ThreadingModel", "Apartment", false},
      {progId, "", cls.description, false},
      {progId + "\\Clsid", "", clsid, false},
      {key + "\\ProgID", "", progId, false},
      {key + "\\Version", "", "1.0", false},
      {key + "\\TypeLib", "", cls.libid, false},
      {key + "\\MiscStatus", "", "0", false},
      {key + "\\MiscStatus\\1", "", std::to_string(miscStatus), false},
      {key + "\\ToolboxBitmap32", "", module + ",1", false},
      {key + "\\Control", "", "", true},
      {key + "\\Verb", "", "", true},
      {key + "\\Verb\\0", "", "Properties,0,2", false},
  };
}

std::vector<std::string> ControlKeysToDelete(const ControlClass& cls) {
  std::string key = "CLSID\\" + GuidToString(GuidFromString(cls.clsid));
  std::string progId = cls.ProgId();
  // Again children first; the ProgID key goes only after its Clsid subkey, and the CLSID key last.
  return {key + "\\Verb\\0", key + "\\Verb",       key + "\\Control", key + "\\ToolboxBitmap32",
          key + "\\MiscStatus\\1", key + "\\MiscStatus", key + "\\TypeLib", key + "\\Version",
          key + "\\ProgID",  progId + "\\Clsid",   progId,            key + "\\InprocServer32",
          key};
}

// Stops at the first failed write and returns false; entries already written are not undone here.
bool Write(RegistryTree& tree, const std::vector<RegistryEntry>& entries) {
  for (const auto& e : entries) {
    bool ok = e.keyOnly ? tree.CreateKey(Root(e.key)) : tree.SetValue(Root(e.key), e.name, e.data);
    if (!ok) return false;
  }
  return true;
}

// Deletes what exists, in the given order; keys that are missing or still hold others stay.
void Delete(RegistryTree& tree, const std::vector<std::string>& keys) {
  // DeleteKey's result is ignored, so a missing key does not stop the rest.
  for (const auto& key : keys) tree.DeleteKey(Root(key));
}

}  // namespace

// Any exception, including ModulePath's, becomes E_FAIL; the && skips the control entries when the
// type library entries fail.
HRESULT RegisterServer() {
  try {
    const ControlClass& cls = TheControlClass();
    std::string module = ModulePath();
    return UpdateRegistry([&](RegistryTree& tree) {
      return Write(tree, TypeLibraryEntries(cls, module)) && Write(tree, ControlEntries(cls, module)) ? S_OK : E_FAIL;
    });
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT UnregisterServer() {
  try {
    const ControlClass& cls = TheControlClass();
    // The callback always answers S_OK, since deletions that fail are not reported.
    return UpdateRegistry([&](RegistryTree& tree) {
      Delete(tree, TypeLibraryKeysToDelete(cls));
      Delete(tree, ControlKeysToDelete(cls));
      return S_OK;
    });
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GetClassObject(const CLSID* clsid, const IID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!clsid || !iid) return E_INVALIDARG;
  // The library serves exactly one class, compared as a parsed GUID rather than as text.
  if (*clsid != GuidFromString(TheControlClass().clsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory().QueryInterface(*iid, object);
}

HRESULT CanUnloadNow() {
  ServerCounts& s = Server();
  // S_FALSE while any object, lock or factory reference is still out.
  return s.objects == 0 && s.locks == 0 && s.factoryReferences == 0 ? S_OK : S_FALSE;
}

}  // namespace orbalin::frame

// extern "C" keeps the names unmangled and default visibility exports them, so a host can look
// them up by name.
#define ORBALIN_EXPORT extern "C" __attribute__((visibility("default")))

ORBALIN_EXPORT orbalin::com::HRESULT DllGetClassObject(const orbalin::com::CLSID* clsid, const orbalin::com::IID* iid,
                                                       void** object) {
  return orbalin::frame::GetClassObject(clsid, iid, object);
}
ORBALIN_EXPORT orbalin::com::HRESULT DllCanUnloadNow() { return orbalin::frame::CanUnloadNow(); }
ORBALIN_EXPORT orbalin::com::HRESULT DllRegisterServer() { return orbalin::frame::RegisterServer(); }
ORBALIN_EXPORT orbalin::com::HRESULT DllUnregisterServer() { return orbalin::frame::UnregisterServer(); }
