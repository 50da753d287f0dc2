#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/DataAsset.h"
#include "game/engagement/NotiContent.h"

// Authored data asset: the text pairs reminder notifications draw from. Main thread only.
class NotificationConfig : public engine::DataAsset {
  public:
    explicit NotificationConfig(std::vector<NotiContent> contents = {})
        : engine::DataAsset("NotificationConfig"), _notiContents(std::move(contents)) {}

    [[nodiscard]] const std::vector<NotiContent>& NotiContents() const { return _notiContents; }

  private:
    std::vector<NotiContent> _notiContents;
};
