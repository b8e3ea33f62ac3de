/*
 * Wraps a web GET so that the onWorker hook decodes the body and the bitmap travels in the
 * response's payload, where From finds it for the callback. A failed decode sets the error and
 * stores no bitmap.
 */
#include "engine/platform/web_image.hpp"

#include "engine/net/net.hpp"
#include "engine/platform/image_decoder.hpp"

namespace qv {

WebRequest WebImage::Get(const std::string& url, Callback onDone) {
    return Get(url, std::move(onDone), Net::DefaultOptions());
}

WebRequest WebImage::Get(const std::string& url, Callback onDone, WebRequestOptions options) {
    ImageDecoder::Prepare();
    // Replaces an onWorker hook the caller may have set in the options.
    options.onWorker = [](WebResponse& r) {
        Bitmap bitmap;
        std::string error;
        if (!ImageDecoder::Decode(r.body.data(), r.body.size(), bitmap, &error)) {
            r.error = error;
            return;
        }
        r.payload = std::move(bitmap);
    };
    WebRequest::Callback cb;
    if (onDone) cb = [onDone = std::move(onDone)](const WebResponse& r) { onDone(r, From(r)); };
    return WebRequest::Get(url, std::move(cb), options);
}

const Bitmap& WebImage::From(const WebResponse& response) {
    static const Bitmap kEmpty;
    // The pointer form of any_cast gives null instead of throwing when the payload holds no
    // Bitmap.
    const Bitmap* b = std::any_cast<Bitmap>(&response.payload);
    return b ? *b : kEmpty;
}

}  // namespace qv
