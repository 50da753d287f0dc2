#pragma once

#include "engine/render/Image.h"

namespace services {

// The pictures of the simulated native ads, drawn with the engine's painter: simple and
// deterministic (the same index gives the same pixels), clearly not a real product. Sizes in
// pixels. Pure functions; any thread.
class AdArt {
  public:
    static constexpr int IconSize = 128;
    static constexpr int ImageWidth = 600;  // 1.91 : 1, the usual native main image
    static constexpr int ImageHeight = 314;
    static constexpr int AdChoicesSize = 40;

    // A rounded square of the index's colour with a note shape.
    [[nodiscard]] static engine::Image Icon(int index);
    // A gradient backdrop of the index's colours with stripes and a large play mark.
    [[nodiscard]] static engine::Image MainImage(int index);
    // The small blue "i" triangle that marks an ad.
    [[nodiscard]] static engine::Image AdChoicesLogo();
};

}  // namespace services
