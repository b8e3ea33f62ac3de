/*
 * Loads libcurl at run time on the first call to Get and fills a table of function pointers that
 * the net code calls through.
 */
#include "engine/net/curl_library.hpp"

#include "engine/core/shared_library.hpp"

namespace qv {

const CurlLibrary* CurlLibrary::Get() {
    // The lambda runs once, even if several threads arrive together, and its result is kept. A
    // failure is remembered too, so later calls return null without another attempt.
    static const CurlLibrary* bound = [] () -> const CurlLibrary* {
        // Both objects are static because the returned pointer and the functions it leads to are
        // used long after the lambda returns.
        static SharedLibrary lib(QUIVER_SONAME_CURL, "Web requests");
        static CurlLibrary c;
        // The chain stops at the first failure, and a partly filled table is not handed out. A
        // function added to the struct must be bound here as well, or its pointer stays null.
        bool ok = lib.Open() && lib.Bind(c.global_init, "curl_global_init") && lib.Bind(c.free, "curl_free") &&
                  lib.Bind(c.easy_init, "curl_easy_init") && lib.Bind(c.easy_setopt, "curl_easy_setopt") &&
                  lib.Bind(c.easy_getinfo, "curl_easy_getinfo") &&
                  lib.Bind(c.easy_nextheader, "curl_easy_nextheader") && lib.Bind(c.easy_cleanup, "curl_easy_cleanup") &&
                  lib.Bind(c.easy_strerror, "curl_easy_strerror") && lib.Bind(c.slist_append, "curl_slist_append") &&
                  lib.Bind(c.slist_free_all, "curl_slist_free_all") && lib.Bind(c.multi_init, "curl_multi_init") &&
                  lib.Bind(c.multi_setopt, "curl_multi_setopt") && lib.Bind(c.multi_add_handle, "curl_multi_add_handle") &&
                  lib.Bind(c.multi_remove_handle, "curl_multi_remove_handle") &&
                  lib.Bind(c.multi_perform, "curl_multi_perform") && lib.Bind(c.multi_poll, "curl_multi_poll") &&
                  lib.Bind(c.multi_wakeup, "curl_multi_wakeup") && lib.Bind(c.multi_info_read, "curl_multi_info_read") &&
                  lib.Bind(c.multi_cleanup, "curl_multi_cleanup") && lib.Bind(c.url, "curl_url") &&
                  lib.Bind(c.url_set, "curl_url_set") && lib.Bind(c.url_get, "curl_url_get") &&
                  lib.Bind(c.url_cleanup, "curl_url_cleanup") && lib.Bind(c.url_strerror, "curl_url_strerror");
        // Once per process, before any other call, as libcurl asks.
        if (ok) c.global_init(CURL_GLOBAL_DEFAULT);
        return ok ? &c : nullptr;
    }();
    return bound;
}

}  // namespace qv
