#pragma once
// Downloading a picture: a web GET whose body is decoded to RGBA on the web worker, delivered
// with the response on the main thread in Net::Poll. A body that is not a picture fails the
// request ("picture could not be decoded ...").
#include <functional>
#include <string>

#include "engine/net/web_request.hpp"
#include "engine/platform/bitmap.hpp"

namespace qv {

class WebImage {
public:
    // The bitmap is empty when the response failed.
    using Callback = std::function<void(const WebResponse&, const Bitmap&)>;
    static WebRequest Get(const std::string& url, Callback onDone = {});
    static WebRequest Get(const std::string& url, Callback onDone, WebRequestOptions options);
    // The picture carried by a finished image request (for routines reading req.response()).
    static const Bitmap& From(const WebResponse& response);
};

}  // namespace qv
