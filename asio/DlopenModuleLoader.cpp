/*
 * Finds and opens driver modules for the loader. ModulePath turns a CLSID into a module file
 * through the registry's InprocServer32 value, falling back to the configured folders.
 * CreateInstance dlopens that file, calls its create-driver export and wraps the returned object
 * in TModuleBoundDriver. The wrapper owns both the driver reference and the module handle, so the
 * module stays loaded for as long as the caller holds the object.
 */
#include "asio/DlopenModuleLoader.h"

#include "asio/AsioDriverForwarder.h"
#include "platform/DriverFolders.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace quenthal {

namespace {
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);  // E_NOINTERFACE

// The error_code overload reports a missing or unreadable path as "not a file" instead of
// throwing.
bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The driver object as the program holds it: every call goes to the module's object, and the module
// handle is closed only after that object has been released.
class TModuleBoundDriver final : public TAsioDriverForwarder<IAsioDriver> {
public:
    TModuleBoundDriver(IAsioDriver* driver, void* module, const TGuid& clsid)
        : TAsioDriverForwarder(driver), FModule(module), FClsid(clsid) {}

    // Only the driver's own CLSID is answered; that answer adds a reference for the caller, and
    // any other iid gets a null object.
    int32_t QueryInterface(const TGuid& iid, void** object) override {
        if (!object) return kNoInterface;
        if (!(iid == FClsid)) {
            *object = nullptr;
            return kNoInterface;
        }
        AddRef();
        *object = static_cast<IAsioDriver*>(this);
        return 0;
    }
    uint32_t AddRef() override { return ++FReferences; }
    // The driver object is released before dlclose because its code lives in the module, and the
    // wrapper is deleted last.
    uint32_t Release() override {
        const uint32_t left = --FReferences;
        if (left == 0) {
            FDriver->Release();
            dlclose(FModule);
            delete this;
        }
        return left;
    }

private:
    ~TModuleBoundDriver() override = default;
    void* FModule;
    TGuid FClsid;
    // Starts at 1 for the reference that CreateInstance hands to its caller.
    std::atomic<uint32_t> FReferences{1};
};
}  // namespace

TDlopenModuleLoader::TDlopenModuleLoader(const IRegistry& registry, std::vector<std::string> fallbackFolders)
    : FRegistry(registry), FFallbackFolders(std::move(fallbackFolders)) {}

TDlopenModuleLoader::TDlopenModuleLoader(const IRegistry& registry)
    : TDlopenModuleLoader(registry, {ProgramDriverFolder(), SystemLibraryFolder()}) {}

// The CLSID text is lowercased to match how DriverRegistry writes the clsid keys.
std::string TDlopenModuleLoader::ModulePath(const TGuid& clsid) const {
    std::string text = GuidToString(clsid);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto path = FRegistry.ReadString(TRegistryRoot::ClassesRoot, "clsid\\" + text + "\\InprocServer32", "");
    if (!path || path->empty()) return {};
    if (IsFile(*path)) return *path;
    // When the registered path names no file, its file name is tried in each fallback folder in
    // order. For example, a missing "/opt/x/libfoo.so" becomes "<folder>/libfoo.so".
    const std::string fileName = std::filesystem::path(*path).filename().string();
    for (const auto& folder : FFallbackFolders) {
        const std::string candidate = folder + "/" + fileName;
        if (!fileName.empty() && IsFile(candidate)) return candidate;
    }
    return {};
}

IAsioDriver* TDlopenModuleLoader::CreateInstance(const TGuid& clsid) {
    const std::string path = ModulePath(clsid);
    if (path.empty()) return nullptr;
    // RTLD_NOW resolves every symbol at load time, so an incomplete module fails here rather than
    // later in a driver call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    auto create = reinterpret_cast<TAsioCreateDriverFunction>(dlsym(module, kAsioCreateDriverSymbol));
    IAsioDriver* driver = nullptr;
    int32_t answer = kAsioNotPresent;
    // Without the factory export, answer stays kAsioNotPresent and the module is closed below.
    if (create) {
        try {
            answer = create(&clsid, &driver);
        } catch (...) {
            answer = kAsioNotPresent;
            driver = nullptr;
        }
    }
    // A factory that hands back an object but reports failure still gets that object released
    // before its module is closed.
    if (answer != kAsioOK || !driver) {
        if (driver) driver->Release();
        dlclose(module);
        return nullptr;
    }
    // If allocating the wrapper throws, both the driver reference and the module handle are
    // undone.
    try {
        return new TModuleBoundDriver(driver, module, clsid);
    } catch (...) {
        driver->Release();
        dlclose(module);
        return nullptr;
    }
}

}  // namespace quenthal
