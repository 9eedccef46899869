#include "platform/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const char* soname) {
    // Its symbols stay private to the callers that look them up: nothing else
    // in the program binds to them by accident.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = ::dlerror();
}

void* SharedLibrary::FindSymbol(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(handle_, name);
    if (!symbol && error_.empty()) {
        const char* reason = ::dlerror();
        error_ = reason ? reason : std::string(name) + " not found";
    }
    return symbol;
}
