#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/anim/Attachment.h"

namespace engine {

// A named set of attachments keyed by slot index and attachment name, so one skeleton can be
// dressed differently ("0", "0_white"). Main thread.
class Skin {
  public:
    explicit Skin(std::string name) : _name(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return _name; }

    // Replaces an attachment of the same slot and name.
    void SetAttachment(int slotIndex, Attachment attachment);
    // nullptr when the skin has no such attachment.
    [[nodiscard]] const Attachment* GetAttachment(int slotIndex, std::string_view name) const;
    [[nodiscard]] std::size_t AttachmentCount() const { return _attachments.size(); }

  private:
    std::string _name;
    std::map<std::pair<int, std::string>, Attachment, std::less<>> _attachments;
};

}  // namespace engine
