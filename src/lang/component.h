// The small component model the program's windows describe themselves with, so that their texts
// can be translated by walking them: each component has a class name, a name, an owner, the
// components it owns (in creation order) and optionally the text properties "Caption" and "Hint".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lang {

enum class ComponentKind {
  kOrdinary,
  kForm,         // a window (or data module) whose components are translated together
  kApplication,  // the application object: owns the forms but does not walk them
  kScene,        // a drawn scene whose objects translate their own texts
};

class Component {
 public:
  // Registers with `owner` (which may be null) as its last component. The owner does not free
  // its components; each leaves its owner's list when destroyed, and an owner that goes first
  // leaves them without owner.
  Component(std::u16string className, std::u16string name, Component* owner,
            ComponentKind kind = ComponentKind::kOrdinary);
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  const std::u16string& ClassName() const { return className_; }
  const std::u16string& Name() const { return name_; }
  ComponentKind Kind() const { return kind_; }
  bool IsForm() const { return kind_ == ComponentKind::kForm; }
  Component* Owner() const { return owner_; }
  const std::vector<Component*>& Components() const { return components_; }

  // Gives the component the text property `name` (if it has none yet) with `value`.
  void AddProperty(std::u16string name, std::u16string value = {});
  // The value of a text property, or nothing when the component has no such property.
  std::optional<std::u16string> Property(std::u16string_view name) const;
  // Sets an existing text property; false (and nothing changes) when there is no such property.
  bool SetProperty(std::u16string_view name, std::u16string value);

 protected:
  // Called after a property's value was set, so that a window can show the new text.
  virtual void PropertyChanged(std::u16string_view /*name*/, const std::u16string& /*value*/) {}
  // Called when the owner is destroyed before this component. Must not destroy components.
  virtual void OwnerDestroyed() {}

 private:
  std::u16string className_;
  std::u16string name_;
  ComponentKind kind_;
  Component* owner_;
  std::vector<Component*> components_;
  std::vector<std::pair<std::u16string, std::u16string>> properties_;
};

}  // namespace lang
