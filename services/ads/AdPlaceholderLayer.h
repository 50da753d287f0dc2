#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace services {

// The banners and MRECs of the mediation SDK, drawn as marked placeholders at their places on
// their own canvas over the game (under the full-screen ad), kept across scene changes:
//
//   AdViews               Canvas (SortingOrder), AdPlaceholderLayer
//     _bannerAd           one per banner unit ("_bannerAd", "_bannerAd[1]", ...)
//     _mrecAd             one per MREC unit
//
// Each is a plate of the view's background colour with "Test Ad" and its format and size in
// dp; a tap on it is a click on the ad. Rectangles are in reference-canvas units (1080 wide,
// origin bottom-left, y up). Main thread only.
class AdPlaceholderLayer : public engine::Component {
  public:
    static constexpr const char* ObjectName = "AdViews";
    static constexpr int SortingOrder = 19000;

    struct View {
        std::string name;  // object name, e.g. "_bannerAd"
        std::string label;
        engine::Rect rect;
        engine::Color background;
        std::function<void()> onClick;
    };

    static AdPlaceholderLayer& Install();
    [[nodiscard]] static AdPlaceholderLayer* Find();

    // Shows exactly these views (others are removed).
    void Show(const std::vector<View>& views);
    [[nodiscard]] std::size_t VisibleCount() const { return _views.size(); }

  protected:
    void Awake() override;

  private:
    std::vector<engine::Ref<engine::GameObject>> _views;
};

}  // namespace services
