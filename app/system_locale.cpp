/*
 * Joins the first SDL locale's language and country as in de_DE; otherwise the first non-empty
 * environment variable is returned unchanged, suffix included.
 */
#include "app/system_locale.hpp"

#include <SDL.h>

#include <cstdlib>

std::string SystemLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string out;
        if (locales[0].language) {
            out = locales[0].language;
            if (locales[0].country) out += std::string("_") + locales[0].country;
        }
        // The caller owns SDL's array; its text is already copied.
        SDL_free(locales);
        if (!out.empty()) return out;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}
