#pragma once

#include <string>

// A shared library opened by its name when first needed, not at program start.
//
// The batch decoder's everyday run reads a text log and writes CSV; the
// libraries for audio files and spreadsheets (with the codecs and the crypto
// library they bring) cost it a third of its start-up time and a fifth of
// its memory when they are loaded with the program. Opened here only by the
// code that uses them, they cost nothing to a run that does not.
class SharedLibrary {
public:
    // Opens the library `soname` (as "libsndfile.so.1"); Error() says why not.
    explicit SharedLibrary(const char* soname);
    // The library stays loaded to the end of the program: its functions may be
    // in use anywhere until then.
    ~SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The function `name` with the type of the header's declaration, as
    // Find<decltype(sf_close)>("sf_close"); nullptr (and Error() set) when the
    // library is not loaded or lacks it.
    template <class Function>
    Function* Find(const char* name) {
        return reinterpret_cast<Function*>(FindSymbol(name));
    }

    // Empty while the library and every function asked for were found.
    const std::string& Error() const { return error_; }

private:
    void* FindSymbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

// A member holding the function `name` of the member SharedLibrary `library`,
// typed by the header's declaration of it: the name is written once.
#define SHARED_LIBRARY_FUNCTION(library, name) decltype(&::name) name = library.Find<decltype(::name)>(#name)
