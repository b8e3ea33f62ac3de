#pragma once
// A picture made at run time (a downloaded icon, a playing video's frame) stretched over the
// element's rect. Nothing is drawn while it has no picture.
#include <memory>

#include "engine/core/picture.hpp"
#include "engine/ui/graphic.hpp"

namespace qv {

class RawImage : public Graphic {
public:
    std::shared_ptr<const Picture> texture;

    void Populate(UIDrawContext& ctx) override;
    // Sizes the element to the picture's pixels (canvas units).
    void SetNativeSize();
};

}  // namespace qv
