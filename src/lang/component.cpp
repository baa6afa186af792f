#include "lang/component.h"

#include <algorithm>

namespace lang {

Component::Component(std::u16string className, std::u16string name, Component* owner,
                     ComponentKind kind)
    : className_(std::move(className)), name_(std::move(name)), kind_(kind), owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

Component::~Component() {
  if (owner_) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  for (Component* c : components_) {
    c->owner_ = nullptr;
    c->OwnerDestroyed();
  }
}

void Component::AddProperty(std::u16string name, std::u16string value) {
  for (const auto& p : properties_) {
    if (p.first == name) return;
  }
  properties_.emplace_back(std::move(name), std::move(value));
}

std::optional<std::u16string> Component::Property(std::u16string_view name) const {
  for (const auto& p : properties_) {
    if (p.first == name) return p.second;
  }
  return std::nullopt;
}

bool Component::SetProperty(std::u16string_view name, std::u16string value) {
  for (auto& p : properties_) {
    if (p.first == name) {
      p.second = std::move(value);
      PropertyChanged(p.first, p.second);
      return true;
    }
  }
  return false;
}

}  // namespace lang
