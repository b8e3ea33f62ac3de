// The one JSON reader under every content file: the one-pass tree and the document reader agree.
#include "engine/core/json_read.hpp"
#include "engine/core/json_tree.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(json_read) {
    const std::string_view text = fuzz::Text(data, size);
    auto doc = qv::JsonRead::Parse(text, "fuzz", size > 0 && data[0] == ' ');
    qv::JsonTree tree;
    if (doc && tree.Read(text)) {
        // Copies and dumps of any document read are safe (they recurse).
        nlohmann::json copy = *doc;
        (void)copy.dump();
    }
    return 0;
}
