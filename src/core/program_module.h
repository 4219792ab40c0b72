#pragma once

#include <string>

namespace railmate {

// The function `symbol` of the module `file` that sits beside the running program, for features
// whose libraries only a run that uses them should load. The module is never unloaded: what it
// makes runs its code until the program ends. nullptr when the module or the function is
// missing; then `why`, when given, holds the loader's words.
void* program_module_function(const char* file, const char* symbol, std::string* why = nullptr);

}  // namespace railmate
