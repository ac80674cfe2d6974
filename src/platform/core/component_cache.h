#pragma once
// A component of one object, found once and looked up again only when the answer could
// have changed: the object's components came or went (its componentsVersion moved on), or
// the one found was marked for destruction. Per-frame hooks read it without a search, and
// it always answers what GetComponent would.
#include "platform/core/object.h"

#include <cstdint>

namespace plat {

template <class T>
class ComponentCache {
public:
    T* Get(const GameObject& owner) {
        if (!looked_ || version_ != owner.componentsVersion() || (found_ && found_->destroyed())) {
            found_ = owner.GetComponent<T>();
            version_ = owner.componentsVersion();
            looked_ = true;
        }
        return found_;
    }

private:
    T* found_ = nullptr;
    std::uint32_t version_ = 0;
    bool looked_ = false;
};

}  // namespace plat
