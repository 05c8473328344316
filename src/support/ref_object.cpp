#include "ref_object.h"

void HRefObject::AddRef()
{
  m_count.fetch_add(1);
}

void HRefObject::Release()
{
  // Each caller decides on the count its own decrement produced, so two last releases on two
  // threads cannot both see the object alive or both destroy it.
  if (m_count.fetch_sub(1) - 1 < 1)
    delete this;
}
