#pragma once
// A device as the monitors see it: its fields by name, each a number or a
// text, made from a const machine. Making a view changes nothing, so a
// window may look as often as it likes; the side-effect-free port and
// memory reads for debuggers are PortPeek and MemInspect. A field's name
// is the name of the member it shows ("driveTrack[2]", "info.creator").

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

struct ViewField {
  std::string name;
  int64_t number = 0;
  std::string text;  // for fields that are words (a file's name); empty for numbers
};

class DeviceView {
 public:
  void Number(std::string name, int64_t value) { fields_.push_back({std::move(name), value, {}}); }
  void Text(std::string name, std::string value) { fields_.push_back({std::move(name), 0, std::move(value)}); }
  // One number per element, named "name[0]", "name[1]", ...
  template <class Array>
  void Numbers(const std::string& name, const Array& values) {
    for (size_t i = 0; i < std::size(values); ++i) Number(name + "[" + std::to_string(i) + "]", values[i]);
  }

  const ViewField* Find(std::string_view name) const {
    for (const ViewField& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }
  // The field's number or text; a name the view lacks reads as 0 or "".
  int64_t NumberOf(std::string_view name) const {
    const ViewField* f = Find(name);
    return f ? f->number : 0;
  }
  std::string TextOf(std::string_view name) const {
    const ViewField* f = Find(name);
    return f ? f->text : std::string();
  }
  const std::vector<ViewField>& fields() const { return fields_; }

 private:
  std::vector<ViewField> fields_;
};
