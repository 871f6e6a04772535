// Runs the library's start-up when the host loads it and its last clean-up when the host
// unloads it. Linked last, so every other static of the library is initialised first.
#include "plugin/Library.h"

namespace {

__attribute__((constructor)) void AoCarregar() { library::Startup(); }

__attribute__((destructor)) void AoDescarregar() { library::Unload(); }

}  // namespace
