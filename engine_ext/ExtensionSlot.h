// The one extension slot that engine nodes and textures offer to behaviour added outside
// the engine: find the extension of a given type on an object, or attach a new one.
// An object holds one extension; attaching replaces whatever other kind it held.
#pragma once

#include <memory>

namespace extension_slot {

template <typename Extension, typename Holder>
Extension* find(const Holder& holder) {
    return dynamic_cast<Extension*>(holder.getExtension());
}

template <typename Extension, typename Holder>
Extension& findOrAttach(Holder& holder) {
    if (Extension* existing = find<Extension>(holder)) return *existing;
    auto created = std::make_unique<Extension>();
    Extension& attached = *created;
    holder.setExtension(std::move(created));
    return attached;
}

}  // namespace extension_slot
