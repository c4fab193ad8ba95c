/*
 * Looks a template up by name; a miss yields one whose build function is empty, so BuildInto does
 * nothing.
 */
#include "platform/core/Template.h"

#include "platform/core/Log.h"

namespace ds {

Template TemplateRegistry::Get(const std::string& name) const {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  Log::Warn("unknown template: ", name);
  return Template(name, {});
}

}  // namespace ds
