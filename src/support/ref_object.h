#pragma once
// A base for shared objects: a new object has count 0, its first owner calls AddRef, and the
// object destroys itself when Release brings the count below 1. Objects live on the heap.

#include <atomic>

class HRefObject {
public:
  HRefObject() = default;
  HRefObject(const HRefObject&) = delete;
  HRefObject& operator=(const HRefObject&) = delete;

  virtual void AddRef();
  virtual void Release();

protected:
  virtual ~HRefObject() = default;

private:
  std::atomic<int> m_count{0};
};
