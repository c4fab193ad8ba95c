#pragma once
// A template is a named factory that fills a fresh node with its children, components and the
// references between them. Spawning one makes an independent copy; nothing is deep-copied.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ds {

class Node;

class Template {
 public:
  using Build = std::function<void(Node& root)>;
  Template() = default;
  Template(std::string name, Build build)
      : name_(std::move(name)), build_(std::make_shared<Build>(std::move(build))) {}

  const std::string& name() const { return name_; }
  explicit operator bool() const { return build_ && *build_; }
  void BuildInto(Node& root) const {
    if (*this) (*build_)(root);
  }

 private:
  std::string name_;
  std::shared_ptr<Build> build_;
};

class TemplateRegistry {
 public:
  void Add(const std::string& name, Template::Build build) { templates_[name] = Template(name, std::move(build)); }
  // An unknown name gives an empty template (spawning it makes a bare node and logs a warning).
  Template Get(const std::string& name) const;
  bool Has(const std::string& name) const { return templates_.count(name) != 0; }
  void Clear() { templates_.clear(); }

 private:
  std::map<std::string, Template> templates_;
};

}  // namespace ds
