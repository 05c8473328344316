#pragma once
// An object plus one of its methods, stored as two plain pointers so that a holder stays
// trivially copyable. Two bound methods are equal when both the object and the method are.
//
//   auto callback = BindMethod<&MainWindow::OnNoCRC>(window);
//   if (callback) callback(line);

#include <type_traits>

template <class Signature> class BoundMethod;

template <class R, class... Args> class BoundMethod<R(Args...)> {
public:
  using Thunk = R (*)(void* object, Args... args);

  constexpr BoundMethod() = default;
  constexpr BoundMethod(void* object, Thunk thunk) : m_object(object), m_thunk(thunk) {}

  explicit operator bool() const { return m_thunk != nullptr; }
  R operator()(Args... args) const { return m_thunk(m_object, args...); }
  friend bool operator==(const BoundMethod&, const BoundMethod&) = default;

private:
  void* m_object = nullptr;
  Thunk m_thunk = nullptr;
};

namespace bound_method_detail {

template <class Method> struct Traits;

template <class C, class R, class... Args> struct Traits<R (C::*)(Args...)> {
  using Class = C;
  using Bound = BoundMethod<R(Args...)>;

  // One thunk per method: its address identifies the method.
  template <auto Method> static R Call(void* object, Args... args)
  {
    return (static_cast<C*>(object)->*Method)(args...);
  }
};

} // namespace bound_method_detail

template <auto Method>
auto BindMethod(typename bound_method_detail::Traits<decltype(Method)>::Class* object)
{
  using Traits = bound_method_detail::Traits<decltype(Method)>;
  return typename Traits::Bound(object, &Traits::template Call<Method>);
}
