/*
 * Stores attachments in a map under slot index and name, so equal names in different slots stay
 * apart.
 */
#include "engine/anim/Skin.h"

namespace engine {

void Skin::SetAttachment(int slotIndex, Attachment attachment) {
    // Copies the name out before the attachment is moved.
    std::pair<int, std::string> key{slotIndex, attachment.name};
    _attachments.insert_or_assign(std::move(key), std::move(attachment));
}

const Attachment* Skin::GetAttachment(int slotIndex, std::string_view name) const {
    auto it = _attachments.find(std::pair<int, std::string>{slotIndex, std::string(name)});
    return it == _attachments.end() ? nullptr : &it->second;
}

}  // namespace engine
