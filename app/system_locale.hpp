#pragma once
#include <string>

// The desktop's preferred language as a locale text ("ru", "de_DE", ...): SDL's preferred
// locales first, then LANG. Empty when neither says.
std::string SystemLocale();
