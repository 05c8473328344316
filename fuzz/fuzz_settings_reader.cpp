// Any bytes given to the settings file reader: it must return true or false without a crash,
// an overlong read or a runaway allocation, and whatever it keeps must save and load back to
// the same bytes.
#include "config/config_item.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Trees {
  Trees() : first(CreateTreeConfig()), second(CreateTreeConfig()) {}
  ~Trees()
  {
    DestroyTreeConfig(first);
    DestroyTreeConfig(second);
  }
  HTreeConfig* first;
  HTreeConfig* second;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  Trees trees;
  if (!trees.first->LoadBytes({data, size}))
    return 0;
  std::string saved;
  std::string savedAgain;
  if (!trees.first->SaveBytes(saved))
    abort();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(saved.data());
  if (!trees.second->LoadBytes({bytes, saved.size()}) || !trees.second->SaveBytes(savedAgain)
      || savedAgain != saved)
    abort();
  return 0;
}
